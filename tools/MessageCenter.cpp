#include "MessageCenter.h"
#include "util/TextUtil.h"

#include "CommandLine.h"

#include "NameTables.h"
#include "SundryServices.h"
#include "common/FilePath.h"
#include "datacenter/IMessages.h"
#include "tools/ISundry.h"

namespace tools {

namespace {

constexpr int kForcedQuit = -1;
constexpr int kLinkageNotice = -5;
constexpr std::size_t kForcedQuitTextLimit = 4096;

} // namespace

std::string forcedQuitCommandLine(const std::string& text)
{
    return "forcequit " + quoteArgument(GbkPrefix(text, kForcedQuitTextLimit));
}

CMessageCenter::CMessageCenter() : CMessageCenter(Environment{}) {}

CMessageCenter::CMessageCenter(Environment environment) : m_environment(std::move(environment)) {}

CMessageCenter::~CMessageCenter()
{
    // The message service holds a shared pointer while subscribed, so this runs after Stop.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.clear();
}

void CMessageCenter::Start(HWND window)
{
    m_window = window;
    if (m_subscription != -1)
        return;
    IMessages* messages = m_environment.messages ? m_environment.messages() : nullptr;
    if (!messages)
        return;
    m_subscription = messages->generateRequestID();
    if (!messages->subscribe(m_subscription, 1, shared_from_this()).success)
        m_subscription = -1;
}

void CMessageCenter::Stop()
{
    m_window = nullptr;
    IMessages* messages = m_environment.messages ? m_environment.messages() : nullptr;
    if (messages && m_subscription != -1)
        messages->unsubscribe(m_subscription);
    m_subscription = -1;
}

void CMessageCenter::OnMessage(const common::MessageItem& item)
{
    const HWND window = m_window;
    if (!window) {
        MXLOG_DEBUG(logger(), "收到新消息:类型[%d],标题[%s],内容[%s]", item.columnId, item.title.c_str(),
                   item.content.c_str());
        return;
    }
    MXLOG_DEBUG(logger(), "收到消息:类型[%d],标题[%s],内容[%s]", item.columnId, item.title.c_str(),
               item.content.c_str());
    if (item.columnId == kForcedQuit) {
        MXLOG_DEBUG(logger(), "强制退出");
        if (!m_environment.startProgram || !m_environment.startProgram("Reboot", forcedQuitCommandLine(item.content)))
            MXLOG_ERROR(logger(), "Reboot 未能启动");
        return;
    }
    if (item.columnId == kLinkageNotice) {
        // Posted: the main window's listeners run on the user-interface thread.
        if (m_environment.postLinkage)
            m_environment.postLinkage(window, item.linkageType);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(item);
    }
    if (m_environment.postNotice)
        m_environment.postNotice(window);
}

void CMessageCenter::handle_msg()
{
    if (!m_sundry)
        return;
    common::MessageItem item;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_queue.empty())
            return;
        item = m_queue.front();
        m_queue.pop_front();
    }
    auto blank = [](const std::string& text) {
        return text.find_first_not_of(" \t\r\n") == std::string::npos;
    };
    if (blank(item.title) && blank(item.content)) {
        MXLOG_DEBUG(logger(), "消息没有内容，不显示:类型[%d]", item.columnId);
        return;
    }
    if (m_shownAny && item.columnId == m_lastColumn && item.title == m_lastTitle && item.content == m_lastContent) {
        MXLOG_DEBUG(logger(), "与上一条消息相同，不再显示:类型[%d],标题[%s]", item.columnId, item.title.c_str());
        return;
    }
    m_shownAny = true;
    m_lastColumn = item.columnId;
    m_lastTitle = item.title;
    m_lastContent = item.content;
    m_sundry->ShowMessagePopup(&item);
    const auto found = MessageMenuButtonNames().find(item.titleType);
    if (found == MessageMenuButtonNames().end()) {
        MXLOG_DEBUG(logger(), "没找到消息类型对应的名称");
        return;
    }
    if (m_environment.markButton)
        m_environment.markButton(found->second);
}

std::size_t CMessageCenter::QueuedCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.size();
}

} // namespace tools
