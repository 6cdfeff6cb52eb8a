#pragma once
#include <QString>

namespace tessary {

// The user's full name as the system gives it: the first field of the account's GECOS entry,
// else the login name, else empty.
QString fullUserName();

} // namespace tessary
