/*
 * Keeps one process-wide pointer to the provider, which must stay alive while set; account asks it
 * afresh on each call and yields null when none is set.
 */
#include "invoicerender/CurrentAccountProvider.h"
#include "model/Account.h"

namespace tessary {

namespace {
const CurrentAccountProvider* g_provider = nullptr;
} // namespace

void CurrentAccountProvider::setShared(const CurrentAccountProvider* provider)
{
    g_provider = provider;
}

const CurrentAccountProvider* CurrentAccountProvider::shared()
{
    return g_provider;
}

std::shared_ptr<Account> CurrentAccountProvider::account()
{
    return g_provider ? aliveOrNone(g_provider->currentAccount()) : nullptr;
}

} // namespace tessary
