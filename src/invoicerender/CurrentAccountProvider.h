#pragma once
#include <memory>

namespace tessary {

class Account;

// Where the page drawing finds the current account; the application shell sets the provider.
class CurrentAccountProvider {
public:
    virtual ~CurrentAccountProvider() = default;
    virtual std::shared_ptr<Account> currentAccount() const = 0;

    // Not owned; none until set.
    static void setShared(const CurrentAccountProvider* provider);
    static const CurrentAccountProvider* shared();
    // The provider's account, or none.
    static std::shared_ptr<Account> account();
};

} // namespace tessary
