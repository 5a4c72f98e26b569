// A window test's fixture with the quote server on the channels: a server-login peer quoting
// the counter's securities, started before the account logs in.
#pragma once

#include "ServerLoginPeer.h"

#include <gtest/gtest.h>

namespace trading {

template <class Base> class WithQuoteServer : public Base {
protected:
    void SetUp() override
    {
        quotes.setQuoteSource([this] { return this->counter.quotedSecurities(); });
        quotes.install(quotePeer);
        ASSERT_TRUE(quotePeer.start().success);
        this->quotePort = quotePeer.port();
        Base::SetUp();
    }
    counterpeer::ServerLoginPeer quotes;
    peerkit::TcpPeer quotePeer{peerkit::TcpPeerOptions{"channel", 0, 60000}};
};

} // namespace trading
