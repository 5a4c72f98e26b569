// Service ids the trading library answers and asks for.
#pragma once

namespace trading {

// The trading service object (IOrderdeskObj).
inline constexpr const char* kOrderdeskServiceId = "Orderdesk.OrderdeskObj";
// The trade configuration service as the trading code asks for it. No deliverable of the
// system answers it; when it is missing the stand-in below is asked.
inline constexpr const char* kTradeConfigServiceId = "Prefstore.TradeConfigObj";
inline constexpr const char* kTradeConfigStandInServiceId = "TradeConfig.TradeConfigObj";
// The data source engine (IMxDSEngine).
inline constexpr const char* kDataSourceEngineServiceId = "Tickwell.MxDSEngine";
// The network channels (IChannels) and the channel manager (IChannelManager).
inline constexpr const char* kChannelsServiceId = "Wirevale.Channels";
inline constexpr const char* kChannelManagerServiceId = "Wirevale.ChannelManager";
// The data cache's SQLite service (ISqlite3DB) of the basket databases.
inline constexpr const char* kSqliteServiceId = "Stashbox.Sqlite3DB";
// The module name the trading library logs under.
inline constexpr const char* kOrderdeskLoggerName = "Orderdesk";

} // namespace trading
