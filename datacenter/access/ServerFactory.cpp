/*
 * Keeps one process-wide map from site type to maker behind a mutex; registering a type again
 * replaces its maker.
 */
#include "access/ServerFactory.h"

namespace feedstore {

ServerFactory& ServerFactory::instance()
{
    static ServerFactory factory;
    return factory;
}

void ServerFactory::registerType(int type, Maker maker)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_makers[type] = std::move(maker);
}

bool ServerFactory::hasType(int type) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_makers.count(type) != 0;
}

std::shared_ptr<IServer> ServerFactory::create(const common::QuoteServerInfo& site) const
{
    Maker maker;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_makers.find(site.type);
        if (found == m_makers.end())
            return nullptr;
        // Copied so that the maker runs after the lock is released; a maker that used the factory
        // would otherwise deadlock.
        maker = found->second;
    }
    return maker(site);
}

} // namespace feedstore
