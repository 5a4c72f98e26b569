// A drawn widget that took the mouse capture through its host; told when the capture ends.
#pragma once

class ICaptureSink {
public:
    virtual void OnCaptureReleased() = 0;

protected:
    ~ICaptureSink() = default;
};
