// The engine's texts for the user and the log (GBK in memory).
#pragma once

#include <string>

namespace refreshkit::texts {

// Holds the fixed wording for failures and for the update question. The texts kept as std::string
// end in a colon, so a caller can append the detail, such as a file name, with a plain +.
inline const char* const kNoServer = "升级服务地址为空";
inline const char* const kBadSignature = "升级清单签名校验失败";
inline const char* const kManifestRefused = "升级清单无效，无法读取";
inline const std::string kOutsidePath = "升级清单中的文件路径无效：";
inline const std::string kFetchFailed = "升级服务下载文件出错：";
inline const std::string kSizeFailed = "文件大小有效性校验失败：";
inline const std::string kUnpackFailed = "升级服务解压下载的文件出错：";
inline const std::string kCrcFailed = "下载文件CRC有效性校验失败：";
inline const std::string kDigestFailed = "下载文件SHA256有效性校验失败：";
inline const char* const kPatchCopyFailed = "升级服务下载并复制Hotmend.exe出错";
inline const std::string kMarkerFailed = "升级服务下载文件失败：";
inline const char* const kStopped = "升级下载已取消";

inline const char* const kContentsHeading = "更新内容：";
// A printf format taking eight ints: the four parts of the current version, then the four of the
// new one. kAskLine takes the same arguments in the same order.
inline const char* const kForcedLine =
    "由于新版本有较大更新，当前版本将不能正常使用，必须进行升级。当前版本:%d.%d.%d.%d  即将升级至%d.%d.%d.%d";
inline const char* const kAskLine = "当前版本:%d.%d.%d.%d  即将升级至%d.%d.%d.%d";

} // namespace refreshkit::texts
