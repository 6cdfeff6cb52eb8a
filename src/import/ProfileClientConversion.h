#pragma once
#include "import/ConversionContext.h"
#include "import/PreviousImagePath.h"
#include <QString>
#include <map>
#include <memory>

namespace tessary {
class Account;
class Client;
class Profile;
class StoredImage;
}

namespace tessary::import {

class PreviousRecord;

// The body of a data import's one write: the previous version's profiles (in front of the
// account's own), then its clients with their settings, logos, number formats, jobs and invoices,
// and last each new profile's settings from its first client. Throws StoreReadError when the
// store cannot be read; the caller's write is then abandoned.
class ProfileClientConversion {
public:
    explicit ProfileClientConversion(ConversionContext& context) : m_context(context) {}

    void run(Account& account, const std::shared_ptr<Profile>& fallbackProfile);

private:
    void importProfile(const PreviousRecord& record, Account& account);
    void importClient(const PreviousRecord& record, const std::shared_ptr<Profile>& fallbackProfile);
    void writeClientSettings(const PreviousRecord& record, Client& client);
    void importNumberFormat(const PreviousRecord& record, Client& client);
    void importContainers(const PreviousRecord& record, Client& client);
    void copyFirstClientSettings();

    ConversionContext& m_context;
    std::map<QString, std::shared_ptr<Profile>> m_profilesByIdentifier;
};

} // namespace tessary::import
