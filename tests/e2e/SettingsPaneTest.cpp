#include "E2eSession.h"
#include "app/AccountMenuModel.h"
#include "model/Account.h"
#include "model/Client.h"
#include "model/InvoiceNumberFormatter.h"
#include "model/Profile.h"
#include "model/StoredImage.h"
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

using namespace tessary;
using namespace tessary::e2e;

namespace {

const uint64_t buildNumber = QStringLiteral(TESSARY_E2E_BUILD_NUMBER).toULongLong();

// An account whose profile, with its picture and logo records, has one client just made ("New
// Client"), with its picture record.
void writeAccount(db::Database& database)
{
    auto account = std::make_shared<Account>();
    database.add(account);
    auto profile = std::make_shared<Profile>();
    database.add(profile);
    profile->setName(QStringLiteral("Owner"));
    profile->setAccount(account);
    account->profiles().append(profile);
    for (auto setImage : {&Profile::setProfileImage, &Profile::setLogoImage}) {
        auto image = std::make_shared<StoredImage>();
        database.add(image);
        (profile.get()->*setImage)(image);
    }
    auto client = std::make_shared<Client>();
    database.add(client);
    client->setName(QStringLiteral("New Client"));
    client->setFormatRegionIdentifier(QStringLiteral("en_US"));
    client->setProfile(profile);
    profile->clients().append(client);
    auto picture = std::make_shared<StoredImage>();
    database.add(picture);
    client->setClientImage(picture);
    InvoiceNumberFormatter::makeDefault(client, database);
}

// Input paced as a hand gives it. button 5 turns the wheel a notch down.
void click(const E2eSession& session, QPoint at, int button = 1)
{
    session.xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
                     QString::number(button)});
    QThread::msleep(button == 1 ? 400 : 50);
}

// The name field, below the picture at the top of either pane.
QPoint nameField(const QRect& area)
{
    return {area.left() + 500, area.top() + 175};
}

void keys(const E2eSession& session, const QString& names, int times = 1)
{
    for (int count = 0; count < times; ++count) {
        session.xdotool({QStringLiteral("key"), names});
        QThread::msleep(150);
    }
    QThread::msleep(150);
}

void type(const E2eSession& session, const QString& text)
{
    session.xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), text});
    QThread::msleep(250);
}

// Clicks the button that opens a file dialog, types the file's path into the dialog once it shows
// and ends it with Return; true once the dialog has gone.
bool chooseFile(const E2eSession& session, QPoint button, const QString& file)
{
    const QStringList known = visibleWindows(session, QStringLiteral(".*"));
    click(session, button);
    const QString dialog = newWindow(session, known, QStringLiteral(".*"));
    if (dialog.isEmpty() || !session.waitForStillScreen())
        return false;
    type(session, file);
    keys(session, QStringLiteral("Return"));
    return waitUntil([&] { return !visibleWindows(session, QStringLiteral(".*")).contains(dialog); }, kPatience)
           && session.waitForStillScreen();
}

// Clicks the selected sidebar row, which shows its pane; the window's area.
QRect clickSelectedRow(E2eSession& session, QProcess& app)
{
    EXPECT_TRUE(session.waitForWindow()) << qPrintable(E2eSession::describe(app));
    const QString window = session.visibleWindow();
    const QRect area = windowArea(session, window);
    int top = -1;
    EXPECT_TRUE(waitUntil([&] { return (top = selectionTop(session, window, area)) >= 0; }, kPatience));
    click(session, {area.left() + 120, top + 20});
    EXPECT_TRUE(session.waitForStillScreen());
    return area;
}

int redPixels(const QImage& screen, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2) {
            const QColor colour = screen.pixelColor(x, y);
            if (colour.red() > 200 && colour.green() < 60 && colour.blue() < 60)
                ++count;
        }
    return count;
}

} // namespace

TEST(EndToEndSettingsPane, TheClientAndProfilePanesStoreNamesRateDateStylePictureAndLogoWhichShowAfterARelaunch)
{
    E2eSession session;
    ASSERT_TRUE(session.isReady()) << qPrintable(session.error());
    QString error;
    ASSERT_TRUE(session.prepareDatabase(writeAccount, buildNumber, &error)) << qPrintable(error);
    const QString redFile = QFileInfo(session.dataFolder()).absolutePath() + QStringLiteral("/red.png");
    QImage red(900, 600, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(redFile));

    QProcess& app = session.launch();
    ASSERT_TRUE(session.waitForWindow()) << qPrintable(E2eSession::describe(app));
    const QString window = session.visibleWindow();
    const QRect area = windowArea(session, window);
    ASSERT_TRUE(waitUntil([&] { return selectionTop(session, window, area) >= 0; }, kPatience));
    ASSERT_TRUE(session.waitForStillScreen());
    keepScreenshot(session.grabScreen(), QStringLiteral("client-pane-new.png"));
    // A new client's name is selected for typing over.
    ASSERT_TRUE(session.pressKeys(window, QStringLiteral("ctrl+a")));
    type(session, QStringLiteral("Studio Nord"));
    keys(session, QStringLiteral("Tab"));
    // Past the address to the hourly rate.
    keys(session, QStringLiteral("Tab"));
    keys(session, QStringLiteral("ctrl+a"));
    type(session, QStringLiteral("87.125"));
    keys(session, QStringLiteral("Return"));
    // Mileage, its unit, rounding, three taxes, region and language, then the date style.
    keys(session, QStringLiteral("Tab"), 9);
    keys(session, QStringLiteral("Down"));
    // "Choose…", beside the picture at the top of the pane, opens the dialog for the file's path.
    ASSERT_TRUE(chooseFile(session, {area.left() + 511, area.top() + 126}, redFile))
        << qPrintable(keepScreenshot(session.grabScreen(), QStringLiteral("client-pane-no-picture.png")));
    keepScreenshot(session.grabScreen(), QStringLiteral("client-pane-edited.png"));

    // The profile's settings, from the account menu.
    const QPoint account = waitForAccountButton(session, window);
    ASSERT_FALSE(account.isNull()) << "no account button in the strip";
    click(session, account);
    QString menu;
    ASSERT_TRUE(waitUntil([&] { return !(menu = accountMenuWindow(session)).isEmpty(); }, kPatience)) << "no menu";
    const QRect panel = windowArea(session, menu);
    // Below the settings row: the section header, the one profile and "Create New Profile".
    click(session, {panel.center().x(),
                    panel.bottom() - 6 - 3 * AccountMenuModel::rowHeight - AccountMenuModel::settingsRowHeight / 2});
    ASSERT_TRUE(waitUntil([&] { return accountMenuWindow(session).isEmpty(); }, kPatience)) << "the menu stays";
    // The profile's pane drawn.
    ASSERT_TRUE(session.waitForStillScreen());
    ASSERT_TRUE(session.pressKeys(window, QStringLiteral("shift")));
    keepScreenshot(session.grabScreen(), QStringLiteral("profile-pane-shown.png"));
    click(session, nameField(area));
    keys(session, QStringLiteral("ctrl+a"));
    // ASCII: xdotool remaps a spare key for any other character, which a loaded server can lose.
    type(session, QStringLiteral("Atelier Blau"));
    keys(session, QStringLiteral("Tab"));
    ASSERT_TRUE(session.waitForStillScreen());
    // The logo ends the pane, above Delete; the wheel turns over the labels, where no pop-up takes it.
    for (int step = 0; step < 30; ++step)
        click(session, {area.left() + 300, area.top() + 400}, 5);
    keepScreenshot(session.grabScreen(), QStringLiteral("profile-pane-scrolled.png"));
    ASSERT_TRUE(session.waitForStillScreen());
    ASSERT_TRUE(chooseFile(session, {area.left() + 543, area.bottom() - 60}, redFile))
        << qPrintable(keepScreenshot(session.grabScreen(), QStringLiteral("profile-pane-no-logo.png")));
    keepScreenshot(session.grabScreen(), QStringLiteral("profile-pane-edited.png"));
    ASSERT_TRUE(session.quitWithKey()) << qPrintable(E2eSession::describe(app));

    QProcess& again = session.launch();
    const QRect shown = clickSelectedRow(session, again);
    const QImage screen = session.grabScreen();
    keepScreenshot(screen, QStringLiteral("client-pane-relaunched.png"));
    EXPECT_GT(redPixels(screen, shown), 200) << "no red picture in the pane";
    ASSERT_TRUE(session.quitWithKey()) << qPrintable(E2eSession::describe(again));

    db::OpenResult opened = session.openDatabase();
    ASSERT_TRUE(opened.database) << qPrintable(opened.error);
    auto clients = opened.database->allObjects(Client::schema());
    ASSERT_EQ(clients.size(), 1u);
    auto client = std::static_pointer_cast<Client>(clients.front());
    EXPECT_EQ(client->name(), QStringLiteral("Studio Nord"));
    EXPECT_EQ(client->lowercaseName(), QStringLiteral("studio nord"));
    EXPECT_EQ(client->hourlyRate().toString(), "87.125");
    EXPECT_EQ(client->getInt(DateFormatObject::F::dateFormatStyle_data), 1);
    const std::shared_ptr<StoredImage> picture = client->clientImage();
    ASSERT_TRUE(picture);
    const QString file = session.dataFolder() + QStringLiteral("/images/") + picture->imageUUID() + QStringLiteral(".png");
    const QImage stored(file);
    ASSERT_FALSE(stored.isNull()) << qPrintable(file);
    EXPECT_LE(std::max(stored.width(), stored.height()), 512);
    EXPECT_EQ(stored.pixelColor(10, 10), QColor(Qt::red));

    auto profiles = opened.database->allObjects(Profile::schema());
    ASSERT_EQ(profiles.size(), 1u);
    auto profile = std::static_pointer_cast<Profile>(profiles.front());
    EXPECT_EQ(profile->name(), QStringLiteral("Atelier Blau"));
    EXPECT_EQ(profile->lowercaseName(), QStringLiteral("atelier blau"));
    const std::shared_ptr<StoredImage> logo = profile->logoImage();
    ASSERT_TRUE(logo);
    EXPECT_NE(logo->imageUUID(), picture->imageUUID());
    const QString logoFile = session.dataFolder() + QStringLiteral("/images/") + logo->imageUUID() + QStringLiteral(".png");
    const QImage storedLogo(logoFile);
    ASSERT_FALSE(storedLogo.isNull()) << qPrintable(logoFile);
    EXPECT_LE(std::max(storedLogo.width(), storedLogo.height()), 512);
    EXPECT_EQ(storedLogo.pixelColor(10, 10), QColor(Qt::red));
}
