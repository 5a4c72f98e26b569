// CErrorReport: the common library's error reporter. A module hands it an error (its name and
// a text); the reporter posts it as JSON to the error-report address that the host takes from
// the configuration ("HttpErrorReport") while it logs in. Without an http(s) address nothing
// is sent.
#pragma once

#include <mutex>
#include <string>

class CErrorReport {
public:
    static CErrorReport* instance();

    // The address reports go to; "" (or one that is not http or https) turns reporting off.
    void setReportUrl(const std::string& address);
    std::string reportUrl() const;

    // Posts {"module":...,"message":...,"time":...} (texts GBK in, UTF-8 JSON out) to the
    // address; blocks for the exchange. False when reporting is off or the post failed.
    bool report(const std::string& module, const std::string& message);

private:
    mutable std::mutex m_mutex;
    std::string m_url;
};
