/*
 * Shared fixture for client tests, adding a stored profile and pinned global state on top of the
 * model test base. SetUp overrides locale and time zone before the profile is created, so its
 * creation already runs under the pinned values. TearDown undoes this in reverse before the base's
 * own TearDown.
 */
#pragma once
#include "model/Client.h"
#include "model/InvoiceNumberFormatter.h"
#include "model/Profile.h"
#include "platform/DateFormatter.h"
#include "platform/Locale.h"
#include "platform/UserDefaults.h"
#include "support/ModelTest.h"
#include <QDateTime>
#include <QTimeZone>

namespace tessary::test {

// A profile with its own number format, a known locale and time zone, and no global counter.
class ClientModelTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        Locale::overrideCurrentIdentifier(QStringLiteral("en_US"));
        DateFormatter::overrideLocalTimeZone(QStringLiteral("Europe/Berlin"));
        // User defaults live outside the test database, so the counter is removed here and again
        // in TearDown.
        UserDefaults::standard().removeObjectForKey(globalKey());
        write([&] {
            m_profile = std::make_shared<Profile>();
            m_db->add(m_profile);
            InvoiceNumberFormatter::makeDefault(m_profile, *m_db);
        });
    }
    void TearDown() override
    {
        UserDefaults::standard().removeObjectForKey(globalKey());
        DateFormatter::overrideLocalTimeZone(QString());
        Locale::overrideCurrentIdentifier(QString());
        ModelTest::TearDown();
    }

    static QString globalKey() { return QString::fromLatin1(InvoiceNumberFormatter::nextGlobalInvoiceNumberKey); }
    static std::optional<QString> globalCounter() { return UserDefaults::standard().stringForKey(globalKey()); }

    // A moment of Berlin's wall clock.
    static Date berlin(int year, int month, int day, int hour = 12, int minute = 0)
    {
        // The explicit zone applies Berlin's offset for that date: noon is 11:00 UTC in January
        // and 10:00 in July.
        const QDateTime time(QDate(year, month, day), QTime(hour, minute), QTimeZone("Europe/Berlin"));
        return Date(static_cast<double>(time.toSecsSinceEpoch()));
    }

    // Inside the caller's write.
    std::shared_ptr<Client> newClient(bool withFirstJob = false)
    {
        // The current count as index puts the new client last.
        return Client::create(m_profile, *m_db, m_profile->clients().count(), withFirstJob);
    }

    template <class T> int countOf() { return static_cast<int>(m_db->allObjects(T::schema()).size()); }

    std::shared_ptr<Profile> m_profile;
};

} // namespace tessary::test
