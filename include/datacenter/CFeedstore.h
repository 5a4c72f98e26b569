// Entry of the data centre: started after login, stopped at shut-down.
#pragma once

#include "common/Result.h"

class CFeedstore {
public:
    static void init();
    static void release();
    static common::Result reinit();
};
