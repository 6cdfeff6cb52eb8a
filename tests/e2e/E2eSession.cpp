/*
 * Runs the real application on a private Xvfb display and lets a test act on it like a user. The
 * constructor creates the folders and the display, launchProgram hands both to a process through
 * its environment, xdotool sends input and reports windows, and a grab program returns the screen
 * as an image. Effects are recognised from window searches and pixels, so steps poll through
 * waitUntil until the screen answers. A test checks isReady before launching, and opens the
 * database only before a launch or after the application has ended. The free functions find
 * controls by colour or from layout constants of the application's own classes.
 */
#include "E2eSession.h"
#include "app/AccountMenuController.h"
#include "app/AccountThumbnailButton.h"
#include "app/MainWindowToolbarView.h"
#include "app/PersistedClasses.h"
#include "model/ModelSchema.h"
#include "templateeditor/ClickTrackingCollectionView.h"
#include "platform/UserDefaults.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

namespace tessary::e2e {

// The condition is tested before the deadline, so it runs at least once even with 0 milliseconds.
// Time is checked only between calls: a condition that itself starts a process can take the wait
// past its limit.
bool waitUntil(const std::function<bool()>& condition, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // Lets the started processes' ends and output be noticed while waiting.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents returns at once when nothing is pending, so this pause is what keeps the
        // loop from spinning.
        QThread::msleep(30);
    }
    return true;
}

E2eSession::E2eSession(QSize screen)
{
    // A short root: the runtime folder holds the instance socket, whose path is limited to
    // about a hundred bytes.
    m_rootHolder = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/tsy-XXXXXX"));
    m_root = m_rootHolder->path();
    m_dataFolder = m_root + QStringLiteral("/data");
    m_configFolder = m_root + QStringLiteral("/config");
    m_runtimeFolder = m_root + QStringLiteral("/runtime");
    for (const QString& folder : {m_dataFolder, m_configFolder, m_runtimeFolder}) {
        QDir().mkpath(folder);
        // The base directory specification wants a runtime folder that only its owner can enter,
        // and Qt checks this for XDG_RUNTIME_DIR.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // -displayfd 1: the server picks a free display and writes its number to its output, so
    // parallel runs never share one.
    m_xvfb = std::make_unique<QProcess>();
    // The display number is read from standard output, so the server's messages must stay apart on
    // standard error, which also supplies the text for m_error.
    m_xvfb->setProcessChannelMode(QProcess::SeparateChannels);
    m_xvfb->start(QStringLiteral(TESSARY_XVFB_PROGRAM),
                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                   QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()), QStringLiteral("-nolisten"),
                   QStringLiteral("tcp"),
                   // Without it the server resets whenever its last client leaves, and a client
                   // that connects meanwhile is turned away.
                   QStringLiteral("-noreset")});
    QByteArray output;
    // The number may arrive in pieces, so only the newline marks it complete. A server that ends
    // early also stops the wait, instead of using up all of kPatience.
    const bool started = waitUntil(
        [&] {
            m_xvfb->waitForReadyRead(50);
            output += m_xvfb->readAllStandardOutput();
            return output.contains('\n') || m_xvfb->state() == QProcess::NotRunning;
        },
        kPatience);
    const QByteArray number = output.trimmed();
    // A server that exited without a word leaves started true, so the empty number has to be
    // tested too. Returning here keeps m_display empty, which is what makes isReady() false.
    if (!started || number.isEmpty()) {
        m_error = QStringLiteral("Xvfb did not start: ") + QString::fromLocal8Bit(m_xvfb->readAllStandardError());
        return;
    }
    // Output of "99\n" is trimmed to "99" and becomes the display name ":99".
    m_display = u':' + QString::fromLatin1(number);
}

uint64_t E2eSession::buildNumber() { return QStringLiteral(TESSARY_E2E_BUILD_NUMBER).toULongLong(); }

db::OpenResult E2eSession::openDatabase(uint64_t version) const
{
    db::Configuration configuration = ModelSchema::configuration(databasePath(), version);
    configuration.classes = persistedClasses();
    return db::Database::open(configuration);
}

// The database is held by a local, so it is released on return and the application can then open
// the same path. Objects made by fill belong to that database; a caller should carry out their
// ids, as the tests' fixture does.
bool E2eSession::prepareDatabase(const std::function<void(db::Database&)>& fill, uint64_t version, QString* error) const
{
    db::OpenResult opened = openDatabase(version);
    if (!opened.database) {
        if (error)
            *error = opened.error;
        return false;
    }
    opened.database->write([&] { fill(*opened.database); });
    return true;
}

// The applications go first, while their display still exists, and each is waited for so that none
// still uses the folders when m_rootHolder removes them afterwards.
E2eSession::~E2eSession()
{
    for (auto& app : m_apps)
        if (app->state() != QProcess::NotRunning) {
            app->kill();
            app->waitForFinished(5000);
        }
    if (m_xvfb && m_xvfb->state() != QProcess::NotRunning) {
        // Asked to terminate, the X server can remove its lock file and socket; it is killed only
        // if it has not ended within 5 seconds.
        m_xvfb->terminate();
        if (!m_xvfb->waitForFinished(5000)) {
            m_xvfb->kill();
            m_xvfb->waitForFinished(5000);
        }
    }
}

QProcess& E2eSession::launch() { return launchProgram(QStringLiteral(TESSARY_EXECUTABLE)); }

// The new process becomes current(), while earlier ones stay in m_apps until the session ends.
// Since the vector holds pointers, a reference returned earlier stays valid when it grows. All
// launches share the session's folders, so a relaunch finds what the previous run stored. A
// program that fails to start is not reported here; it shows up in a later waitForWindow and in
// describe.
QProcess& E2eSession::launchProgram(const QString& program, const QStringList& arguments)
{
    auto app = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    // The same folder that databasePath() builds on, so the test and the application work on one
    // database file.
    environment.insert(QStringLiteral("TESSARY_DATA_DIR"), m_dataFolder);
    environment.insert(QStringLiteral("TESSARY_CONFIG_DIR"), m_configFolder);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_configFolder);
    // With a runtime folder of its own, the session's instance socket cannot meet that of a copy
    // running on the developer's desktop.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtimeFolder);
    // No desktop session: nothing may start a bus on our display.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    // An inherited value would let a program reach the desktop's Wayland compositor instead of the
    // virtual display.
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    app->setProcessEnvironment(environment);
    app->start(program, arguments);
    app->waitForStarted(kPatience);
    m_apps.push_back(std::move(app));
    return *m_apps.back();
}

// ok becomes false on a timeout, a crash or a non-zero exit code. The output is returned in each
// case, so searches can simply treat empty output as nothing found.
QString E2eSession::xdotool(const QStringList& arguments, bool* ok) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TESSARY_XDOTOOL_PROGRAM), arguments);
    const bool finished = process.waitForFinished(kPatience);
    if (!finished)
        process.kill();
    if (ok)
        *ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// xdotool takes the name as a regular expression, so the title is escaped and anchored: "Tessary"
// must not match a longer title that contains it. When several windows match, the last one listed
// is taken.
QString E2eSession::visibleWindow(const QString& title) const
{
    const QString found = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                   u'^' + QRegularExpression::escape(title) + u'$'});
    const QStringList ids = found.split(u'\n', Qt::SkipEmptyParts);
    return ids.isEmpty() ? QString() : ids.last().trimmed();
}

bool E2eSession::waitForWindow(int milliseconds, const QString& title) const
{
    return waitUntil([&] { return !visibleWindow(title).isEmpty(); }, milliseconds);
}

bool E2eSession::waitForNoWindow(int milliseconds) const
{
    return waitUntil([&] { return visibleWindow().isEmpty(); }, milliseconds);
}

// The three steps run in turn even if one fails, and the result is true only if all succeeded. It
// does not wait for the keys to take effect; callers wait for what they expect, such as a new
// window or the process's exit.
bool E2eSession::pressKeys(const QString& windowId, const QString& keys) const
{
    bool moved = false, focused = false, typed = false;
    // Without a window manager the pointer decides where keys go; the focus call makes Qt
    // treat the window as active, which its shortcuts need.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), windowId, QStringLiteral("20"), QStringLiteral("40")}, &moved);
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), windowId}, &focused);
    xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys}, &typed);
    return moved && focused && typed;
}

QImage E2eSession::grabScreen() const
{
    const QString out = m_root + QStringLiteral("/screen.png");
    // Each grab writes to the same path. Without the removal, a failed grab would hand back the
    // previous screen as if it were current; this way it gives a null image.
    QFile::remove(out);
    QProcess grab;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    grab.setProcessEnvironment(environment);
    grab.start(QStringLiteral(TESSARY_GRAB), {out});
    if (!grab.waitForFinished(kPatience))
        grab.kill();
    return QImage(out);
}

namespace {

// A blinking caret changes this many pixels at most; more is a change on the screen.
constexpr int kCaretPixels = 40;

// Reads the rows as 32-bit pixels, so both images must be in a 32-bit format; the callers convert
// to RGB32 first. A null image or a different size never counts as alike, so a failed grab cannot
// pass for a still screen.
bool alike(const QImage& a, const QImage& b)
{
    if (a.isNull() || b.isNull() || a.size() != b.size())
        return false;
    // Exactly 40 differing pixels still count as alike and the 41st ends the scan. A caret 2
    // pixels wide and 18 high changes 36 and is ignored.
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (rowA[x] != rowB[x] && ++differing > kCaretPixels)
                return false;
    }
    return true;
}

} // namespace

// Each grab is compared with the one just before it, not with the first, so the screen may change
// for a while and still pass once it stops.
bool E2eSession::waitForStillScreen(int milliseconds) const
{
    QImage last = grabScreen().convertToFormat(QImage::Format_RGB32);
    return waitUntil(
        [&] {
            QImage next = grabScreen().convertToFormat(QImage::Format_RGB32);
            const bool still = alike(last, next);
            last = std::move(next);
            return still;
        },
        milliseconds);
}

// The picture from before the action is the reference for its effect, so the previous step must
// have settled already, or its late changes would be taken for this one's.
bool E2eSession::actAndSettle(const std::function<bool()>& action, int milliseconds) const
{
    const QDeadlineTimer deadline(milliseconds);
    const QImage before = grabScreen().convertToFormat(QImage::Format_RGB32);
    if (!action())
        return false;
    const bool changed = waitUntil([&] { return !alike(before, grabScreen().convertToFormat(QImage::Format_RGB32)); },
                                   static_cast<int>(deadline.remainingTime()));
    // Both waits share one budget: if the change shows after 12 of 30 seconds, 18 remain for
    // settling. At least 1000 ms are granted, so a change seen at the last moment can still
    // settle.
    return changed && waitForStillScreen(static_cast<int>(qMax<qint64>(deadline.remainingTime(), 1000)));
}

bool E2eSession::input(const QStringList& arguments, bool showsChange) const
{
    auto run = [&] {
        bool ok = false;
        xdotool(arguments, &ok);
        return ok;
    };
    return showsChange ? actAndSettle(run) : run();
}

void E2eSession::selectTemplateForLaunch(const QString& templateID) const
{
    UserDefaults defaults(m_dataFolder, QString());
    defaults.setString(QStringLiteral("selectedInvoiceTemplateID"), templateID);
}

bool E2eSession::clickAt(QPoint at, int button) const
{
    return input({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
                  QString::number(button)});
}

// The keys go out in one xdotool call and count as one step: the screen is compared from before
// the first key to after the last.
bool E2eSession::typeKeys(const QStringList& names) const
{
    return input(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80")} + names);
}

// The conditions run in order and stop at the first failure, which gives an empty id. With
// untilStill, a screen that keeps moving costs only the wait; the editor's id is still returned.
QString E2eSession::openTemplateEditor(Settling settling)
{
    if (!waitForWindow() || !pressKeys(visibleWindow(), QStringLiteral("ctrl+t")) || !waitForWindow(kPatience, kTemplateEditorTitle))
        return {};
    if (settling == Settling::untilStill)
        waitForStillScreen();
    return visibleWindow(kTemplateEditorTitle);
}

// Samples every fourth pixel in both directions and wants at least three different colours, so a
// plain background with one other colour is not yet content. Only the part of the window on the
// screen counts, and it must measure at least 50 by 50.
bool E2eSession::windowShowsContent(const QString& windowId) const
{
    const QRect area = windowArea(*this, windowId);
    const QImage screen = grabScreen();
    const QRect visible = area.intersected(screen.rect());
    if (visible.width() < 50 || visible.height() < 50)
        return false;
    QSet<QRgb> colours;
    for (int y = visible.top(); y <= visible.bottom(); y += 4)
        for (int x = visible.left(); x <= visible.right(); x += 4)
            colours.insert(screen.pixel(x, y));
    return colours.size() > 2;
}

bool E2eSession::waitForContent(const QString& windowId, int milliseconds) const
{
    return waitUntil([&] { return windowShowsContent(windowId); }, milliseconds);
}

// Reading drains both output buffers, so a second call on the same process shows only what was
// written since the first.
QString E2eSession::describe(QProcess& process)
{
    QCoreApplication::processEvents();
    return QStringLiteral("state %1, exit status %2, exit code %3, error output: %4, output: %5")
        .arg(process.state())
        .arg(process.exitStatus())
        .arg(process.exitCode())
        .arg(QString::fromLocal8Bit(process.readAllStandardError()), QString::fromLocal8Bit(process.readAllStandardOutput()));
}

bool E2eSession::waitForExit(QProcess& process, int milliseconds)
{
    // waitForFinished also returns false for a process that had already ended, so the state
    // decides whether it is really still running.
    if (process.waitForFinished(milliseconds) || process.state() == QProcess::NotRunning)
        return true;
    process.kill();
    process.waitForFinished(5000);
    return false;
}

// Acts on the process launched last, so a launch must come first. It is true only for a normal
// exit with code 0; a process that ignores the key is killed by waitForExit and gives false.
bool E2eSession::quitWithKey()
{
    const QString window = visibleWindow();
    if (window.isEmpty() || !pressKeys(window, QStringLiteral("ctrl+q")))
        return false;
    QProcess& app = current();
    return waitForExit(app) && app.exitStatus() == QProcess::NormalExit && app.exitCode() == 0;
}

QStringList visibleWindows(const E2eSession& session, const QString& titlePattern)
{
    return session.xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), titlePattern})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The caller must list the known windows before the action that opens the new one. If several new
// ones are mapped at once, the last listed is returned.
QString newWindow(const E2eSession& session, const QStringList& known, const QString& titlePattern)
{
    QString found;
    waitUntil(
        [&] {
            for (const QString& id : visibleWindows(session, titlePattern))
                if (!known.contains(id))
                    found = id;
            return !found.isEmpty();
        },
        kPatience);
    return found;
}

// The --shell form prints lines such as "X=-8"; the pattern accepts the minus sign for a window
// that reaches beyond the screen's edge. A missing value reads as 0, so an unknown window gives an
// empty rectangle.
QRect windowArea(const E2eSession& session, const QString& windowId)
{
    const QString geometry = session.xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), windowId});
    auto value = [&](const char* key) {
        return QRegularExpression(QString::fromLatin1(key) + QStringLiteral("=(-?\\d+)")).match(geometry).captured(1).toInt();
    };
    return {value("X"), value("Y"), value("WIDTH"), value("HEIGHT")};
}

// Averages the positions of the purely white pixels in a box at the window's top right, three
// button sides wide and three strip heights high. For a window at 0 that is 1280 wide, right() is
// 1279, so the box ends at x 1267. Other pure white inside the box would pull the centre away from
// the button.
QPoint accountButtonCentre(const E2eSession& session, const QRect& window)
{
    const QImage screen = session.grabScreen();
    const int right = window.right() - 12;
    const int left = right - 3 * AccountThumbnailButton::side;
    long sumX = 0, sumY = 0, count = 0;
    for (int y = window.top(); y < window.top() + 3 * MainWindowToolbarView::stripHeight; ++y)
        for (int x = left; x <= right; ++x)
            if (screen.rect().contains(x, y) && screen.pixel(x, y) == qRgb(255, 255, 255)) {
                sumX += x;
                sumY += y;
                ++count;
            }
    return count ? QPoint(int(sumX / count), int(sumY / count)) : QPoint();
}

QPoint waitForAccountButton(const E2eSession& session, const QString& windowId)
{
    // A window caught while it still lays out shows white where the button is not.
    session.waitForStillScreen();
    QPoint centre;
    // The window's area is read anew on each try, so a window that moves or resizes meanwhile is
    // still searched in the right place.
    waitUntil([&] { return !(centre = accountButtonCentre(session, windowArea(session, windowId))).isNull(); }, kPatience);
    return centre;
}

// The class name pattern matches any non-empty name, so the panel is told apart by its exact width
// alone. Another visible window of that width would be taken for it.
QString accountMenuWindow(const E2eSession& session)
{
    const QString found = session.xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                           QStringLiteral("--classname"), QStringLiteral(".")});
    for (const QString& id : found.split(u'\n', Qt::SkipEmptyParts))
        if (windowArea(session, id.trimmed()).width() == AccountMenuController::menuWidth)
            return id.trimmed();
    return {};
}

// Scans one column, 120 pixels in from the window's left edge, starting 50 below its top. openJob
// clicks in the same column, 20 pixels below the row found here.
int selectionTop(const E2eSession& session, const QString& windowId, const QRect& area)
{
    session.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), windowId});
    const QImage screen = session.grabScreen();
    const int x = area.left() + 120;
    for (int y = area.top() + 50; y < area.bottom() && y < screen.height(); ++y) {
        const QColor colour = screen.pixelColor(x, y);
        // Accepts a clear blue: (10, 100, 220) passes with a difference of 210, white fails on its
        // red of 255, and (115, 120, 190) fails because blue leads red by only 75.
        if (colour.blue() > 150 && colour.red() < 120 && colour.blue() - colour.red() > 80)
            return y;
    }
    return -1;
}

// Looks at every pixel, unlike the sampling in windowShowsContent, since a tile is small. An area
// wholly off the screen gives 0.
int colourCount(const QImage& screen, const QRect& area)
{
    QSet<QRgb> colours;
    const QRect within = area.intersected(screen.rect());
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            colours.insert(screen.pixel(x, y));
    return int(colours.size());
}

namespace {

// Tiles from 4 below the window's top; a divider 20 wide before the user's templates.
constexpr int kStripTop = 4;
constexpr int kDividerWidth = 20;

} // namespace

// The result is in screen coordinates, because window is. With 3 built-ins, item 1 of section 1
// starts four steps plus the 20 pixel divider after the leading inset. No scroll offset enters, so
// it holds for a strip scrolled to its start.
QRect TemplateStrip::tileArea(int section, int item) const
{
    using Strip = ClickTrackingCollectionView;
    const int step = Strip::itemSize.width() + Strip::itemSpacing;
    const int x = Strip::leadingInset + (section == 0 ? 0 : builtIns * step + kDividerWidth) + item * step;
    return QRect(window.topLeft() + QPoint(x, kStripTop), Strip::itemSize);
}

QPoint TemplateStrip::tileCentre(int section, int item) const
{
    // Above the middle: the tile's name runs along its bottom.
    const QRect tile = tileArea(section, item);
    return tile.topLeft() + QPoint(tile.width() / 2, tile.height() / 2 - 10);
}

// A drawn page is recognised by at least nine colours inside the tile.
bool TemplateStrip::waitForPage(const E2eSession& session, int section, int item) const
{
    return waitUntil([&] { return colourCount(session.grabScreen(), tileArea(section, item)) > 8; }, kPatience);
}

// The whole movement is one xdotool call, so its pauses do not depend on how fast processes start.
// With release false, the button and heldKey stay down until releasePointer is called with the
// same heldKey.
bool dragPointer(const E2eSession& session, QPoint from, QPoint to, bool release, const QString& heldKey)
{
    QStringList commands{QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                         QStringLiteral("mousedown"), QStringLiteral("1")};
    if (!heldKey.isEmpty())
        commands << QStringLiteral("keydown") << heldKey;
    constexpr int steps = 12;
    for (int i = 1; i <= steps; ++i) {
        // From x 100 to 220 the stops are 110, 120 and so on up to exactly 220. Multiplying before
        // dividing matters: a distance of 5 divided by 12 first would round to 0 and the pointer
        // would not move.
        const QPoint at = from + (to - from) * i / steps;
        commands << QStringLiteral("sleep") << QStringLiteral("0.05") << QStringLiteral("mousemove")
                 << QString::number(at.x()) << QString::number(at.y());
    }
    // A last nudge over the target, so the drop follows a move there.
    commands << QStringLiteral("sleep") << QStringLiteral("0.1") << QStringLiteral("mousemove")
             << QString::number(to.x() + 1) << QString::number(to.y()) << QStringLiteral("sleep") << QStringLiteral("0.05")
             << QStringLiteral("mousemove") << QString::number(to.x()) << QString::number(to.y())
             << QStringLiteral("sleep") << QStringLiteral("0.1");
    bool ok = false;
    session.xdotool(commands, &ok);
    return ok && (!release || releasePointer(session, heldKey));
}

bool releasePointer(const E2eSession& session, const QString& heldKey)
{
    // The button goes up before the key, so the drop still sees the modifier held.
    QStringList commands{QStringLiteral("mouseup"), QStringLiteral("1")};
    if (!heldKey.isEmpty())
        commands << QStringLiteral("keyup") << heldKey;
    bool ok = false;
    session.xdotool(commands, &ok);
    return ok;
}

// A shot with the same name replaces the earlier one, so each use needs a name of its own.
QString keepScreenshot(const QImage& shot, const QString& name)
{
    const QByteArray folder = qgetenv("TESSARY_E2E_SHOTS");
    const QString path = (folder.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(folder)) + u'/' + name;
    shot.save(path);
    return path;
}

} // namespace tessary::e2e
