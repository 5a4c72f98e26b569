// Request type numbers: the request class (factory), the function number the trading server
// sees, and the answer list class of each type.
#pragma once

#include "trading/IBaseParam.h"

namespace trading {

// A new, empty request of the type's class with the type stored (through the query face when
// it has one, else the operation face; plain parameter records keep theirs unset). Any type
// not in the table gives a history query. The caller destroys it with DestroySelf.
IBaseParam* CreateReqByType(int requestType);

// The function number written into the outgoing message; the type itself when unlisted.
int ReqTypeToFunctionNo(int requestType);

// A new, empty answer list (reference count 1) of the type's list class; a plain list of
// plain rows for unlisted types.
IDataList* CreateAnswerListByType(int requestType);

} // namespace trading
