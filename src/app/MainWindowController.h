#pragma once
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

class QTimer;

namespace tessary {

class MainSplitViewController;
class MainWindowToolbarView;

// The main window's content: the strip over the split view of sidebar and detail area, in the
// window's own background colour.
class MainWindowContentView : public QWidget {
    Q_OBJECT
public:
    explicit MainWindowContentView(QWidget* parent = nullptr);
    MainWindowToolbarView* toolbarView() const { return m_toolbar; }
    MainSplitViewController* splitViewController() const { return m_split; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MainWindowToolbarView* m_toolbar;
    MainSplitViewController* m_split;
};

// Fills a main window with its content, brings back its saved frame and keeps it saved, and
// gives the window its keys: Space toggles the timer unless text is being edited, Return and
// Enter do nothing, Escape closes the account menu.
class MainWindowController : public QObject {
    Q_OBJECT
public:
    static constexpr double escapeFade = 0.2;

    explicit MainWindowController(QWidget* window);

    QWidget* window() const { return m_window; }
    MainWindowContentView* contentView() const { return m_content; }
    // Puts the content into the window (through the given setter) and restores the frame.
    void install(const std::function<void(QWidget*)>& setContent);
    void saveFrame();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void toggleTimer();
    void focusContent();

    QPointer<QWidget> m_window;
    MainWindowContentView* m_content;
    QTimer* m_saveTimer;
};

} // namespace tessary
