// The login service "Login.LoginObj" as the main program runs it.
#pragma once

#include <string>

struct LoginResult {
    int advertFlag = 0;        // 1: show the advert page after start-up
    std::string advertUrl;     // the advert page address
    std::string secondText;
};

class IDoLogin {
public:
    // 0: runs the login; 1 the user quit, 2 logged in (3 and 4 pick further start panels).
    virtual int Login(int viewType, int mode, LoginResult* out) = 0;

protected:
    ~IDoLogin() = default;
};
