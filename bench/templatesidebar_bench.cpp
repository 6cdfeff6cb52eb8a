// The template editor's sidebar, text pane and token view, offscreen, on 200 generated user
// templates: opening a template in the sidebar beside setting the same controls from constants
// and reading the same picture; showing the text pane beside two plain pop-ups filled from
// QFontDatabase; pasting 10,000 characters with 500 tokens beside inserting the plain text, and
// copying them back beside toPlainText(); and the resident memory over 200 templates opened.
#include "app/SceneRegistry.h"
#include "model/Account.h"
#include "model/ImageHelpers.h"
#include "model/InvoiceTemplate.h"
#include "model/InvoiceTemplateElement.h"
#include "model/ModelSchema.h"
#include "model/StoredImage.h"
#include "platform/MainQueue.h"
#include "support/BenchmarkProgram.h"
#include "support/GeneratedDatabase.h"
#include "support/ResidentMemory.h"
#include "support/RawSqlite.h"
#include "templateeditor/TemplateEditorSidebarViewController.h"
#include "templateeditor/TextLayoutItemDetailViewController.h"
#include "templateeditor/TokenTextView.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTextCursor>
#include <QTextEdit>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <stdexcept>

using namespace tessary;
using namespace tessary::bench;

namespace {

// Times the sidebar, the text pane and the token view against simpler Qt work, and files the
// seconds under these names for the comparisons at the end of main. Most of the names also
// register a benchmark; the two for copying do not, because their figures are taken inside the
// pasting runs. The benchmarks share one generated account, found by its id, and the memory run
// leaves its result in a global that main prints.
const char* const kOpen = "opening a template in the sidebar";
const char* const kOpenFloor = "same controls from constants";
const char* const kPane = "showing the text pane";
const char* const kPaneFloor = "families and styles in two pop-ups";
const char* const kPaste = "pasting 10,000 chars, 500 tokens";
const char* const kPasteFloor = "insertText of the plain text";
const char* const kCopy = "copying them back";
const char* const kCopyFloor = "toPlainText()";

// Set by main once the templates are generated. userTemplates() looks the account up by it, so no
// benchmark may run earlier.
QString g_accountID;
double g_memoryGrowth = 0;

// Collects the templates into a list of shared pointers up front, so the callers' timed parts hold
// no walk through the account's list and the objects stay alive throughout.
QList<std::shared_ptr<InvoiceTemplate>> userTemplates()
{
    QList<std::shared_ptr<InvoiceTemplate>> all;
    const auto account = Account::objectWithID(g_accountID);
    for (int i = 0; i < account->invoiceTemplates().count(); ++i)
        all.append(account->invoiceTemplates().at(i));
    return all;
}

// The one path for opening a template, shared by the timed benchmark and the memory run so that
// both measure the same steps. The closing drain runs what the calls have queued, which puts that
// work inside the caller's measurement.
void open(TemplateEditorSidebarViewController& sidebar, const std::shared_ptr<InvoiceTemplate>& invoiceTemplate)
{
    sidebar.setShownTemplate(invoiceTemplate);
    // The sidebar is reused from round to round, so observation left from the previous opening
    // ends before the controls are refilled.
    sidebar.stopObserving();
    sidebar.updateUI();
    sidebar.setTemplate(invoiceTemplate);
    MainQueue::drain();
}

void openTemplate(benchmark::State& state)
{
    TemplateEditorSidebarViewController sidebar;
    sidebar.resize(300, 900);
    sidebar.show();
    const auto all = userTemplates();
    int next = 0;
    for (auto _ : state) {
        // Walks the templates in order and wraps at the end: with 200 of them, rounds 0 to 199
        // open each one once and a round 200 would return to the first.
        const auto shown = all.at(next++ % all.size());
        const auto start = std::chrono::steady_clock::now();
        open(sidebar, shown);
        recordSeconds(kOpen, secondsSince(start));
        // Checked after the seconds are recorded, so the comparison costs nothing in the figure,
        // while a sidebar that failed to update stops the run.
        if (sidebar.nameTextField()->text() != shown->name())
            throw std::runtime_error("the sidebar shows another template");
    }
}

// The same controls, set from constants, and the same picture read.
void openTemplateFloor(benchmark::State& state)
{
    // A real sidebar supplies the controls but is never given a template, so the floor sets the
    // same widgets without the model behind them.
    TemplateEditorSidebarViewController sidebar;
    sidebar.resize(300, 900);
    sidebar.show();
    const auto all = userTemplates();
    int next = 0;
    for (auto _ : state) {
        // The model is asked for the picture's path before the clock starts, leaving just the
        // reading of the file in the floor. A template without a background image yields an empty
        // path.
        const auto image = all.at(next++ % all.size())->backgroundImage();
        const QString file = image ? image->fileURL() : QString();
        const auto start = std::chrono::steady_clock::now();
        for (QWidget* control : sidebar.findChildren<QWidget*>())
            control->setEnabled(true);
        // The counter was already raised above, so the first round writes Template 1. A text that
        // differs each round matters, because setting an unchanged one would give the control
        // nothing new to draw.
        sidebar.nameTextField()->setText(QStringLiteral("Template %1").arg(next));
        sidebar.pageSizeWidthTextField()->setText(QStringLiteral("8.5"));
        sidebar.pageSizeHeightTextField()->setText(QStringLiteral("11"));
        // Alternates between the entries 1 and 0, so consecutive rounds change the selection. The
        // checkboxes below flip in the same rhythm.
        for (QComboBox* popup : sidebar.findChildren<QComboBox*>())
            popup->setCurrentIndex(next % 2);
        for (QCheckBox* box : sidebar.checkboxes())
            box->setChecked(next % 2);
        for (QLineEdit* caption : sidebar.captionTextFields())
            caption->setText(QStringLiteral("Caption %1").arg(next));
        // With no file the image stays null, and the pixmap made from it is null too, which clears
        // the picture of the round before.
        const QImage picture = file.isEmpty() ? QImage() : readImage(file);
        sidebar.backgroundImageView()->setPixmap(QPixmap::fromImage(picture));
        // The same turn of the event loop, which draws what changed.
        MainQueue::drain();
        recordSeconds(kOpenFloor, secondsSince(start));
    }
}

void showTextPane(benchmark::State& state)
{
    // Takes the first element of the first template, so the generated data must hold at least one
    // of each. It is looked up once, outside the clock.
    const auto element = userTemplates().at(0)->elements().at(0);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // A new pane is built in each round, so its construction is part of the time. Its
        // destruction follows the recording and is not.
        TextLayoutItemDetailViewController pane;
        pane.setTemplateElement(element);
        pane.dropToken();
        pane.updateUI();
        pane.observeElement(element);
        // The one turn after which the pane observes its item; draining the queue would add
        // dozens of idle turns, each a poll of the event sources, which the pane does not need.
        QCoreApplication::processEvents();
        recordSeconds(kPane, secondsSince(start));
        // Makes sure the single turn above was enough. If observation came later than that, the
        // recorded time would leave out part of the work.
        if (!pane.isObserving())
            throw std::runtime_error("the pane does not observe its item after a turn");
    }
}

void showTextPaneFloor(benchmark::State& state)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QWidget pane;
        // Both pop-ups are children of the pane, which deletes them when it leaves scope at the
        // end of the round.
        auto* families = new QComboBox(&pane);
        auto* styles = new QComboBox(&pane);
        families->addItems(QFontDatabase::families());
        // On a pop-up that cannot be edited this selects the matching entry, and changes nothing
        // where the family is not installed.
        families->setCurrentText(QStringLiteral("Nimbus Sans"));
        styles->addItems(QFontDatabase::styles(QStringLiteral("Nimbus Sans")));
        recordSeconds(kPaneFloor, secondsSince(start));
    }
}

// 10,000 characters, 500 of them tokens.
QString pastedText()
{
    QString text;
    // The remainder keeps the number to one digit, so each line has 31 characters: 12 before the
    // token, 18 in it and the line break. All 500 make 15,500.
    for (int i = 0; i < 500; ++i)
        text += QStringLiteral("Line %1 text <#Invoice Number#>\n").arg(i % 10);
    // The length aimed at counts each token as one character. Written out it takes 18, which is 17
    // more, so the raw text must reach 18,500 and 3,000 letters are added here.
    while (text.size() < 10'000 + 500 * 17)
        text += QLatin1Char('x');
    return text;
}

// QTextEdit declares both functions protected. Making them public lets the benchmark call them
// directly, with no clipboard or key events in the measured time.
class BenchTokenView : public TokenTextView {
public:
    using TokenTextView::createMimeDataFromSelection;
    using TokenTextView::insertFromMimeData;
};

void paste(benchmark::State& state)
{
    const QString text = pastedText();
    QMimeData data;
    data.setText(text);
    BenchTokenView view;
    for (auto _ : state) {
        // Emptied before the clock starts, so each paste meets an empty document and the text
        // copied back is that of one paste.
        view.clear();
        const auto start = std::chrono::steady_clock::now();
        view.insertFromMimeData(&data);
        recordSeconds(kPaste, secondsSince(start));
        // The copy takes in the selection alone, so the whole document is selected first, outside
        // both timed spans.
        view.selectAll();
        const auto copyStart = std::chrono::steady_clock::now();
        // The function returns an object the caller owns, and the pointer frees it at the end of
        // the round.
        std::unique_ptr<QMimeData> copied(view.createMimeDataFromSelection());
        recordSeconds(kCopy, secondsSince(copyStart));
        // The round trip has to restore each token to its written form, along with the line breaks
        // and the filler, or the run stops.
        if (copied->text() != text)
            throw std::runtime_error("the copy differs from the paste");
    }
}

// Gives the plain editor the same 18,500 characters, with the tokens left as ordinary text. As in
// paste(), one loop yields two figures, and toPlainText() needs no selection.
void pasteFloor(benchmark::State& state)
{
    const QString text = pastedText();
    QTextEdit view;
    for (auto _ : state) {
        view.clear();
        const auto start = std::chrono::steady_clock::now();
        QTextCursor cursor = view.textCursor();
        cursor.insertText(text);
        recordSeconds(kPasteFloor, secondsSince(start));
        const auto copyStart = std::chrono::steady_clock::now();
        const QString plain = view.toPlainText();
        recordSeconds(kCopyFloor, secondsSince(copyStart));
        benchmark::DoNotOptimize(plain);
    }
}

// The single iteration takes one sidebar through all the templates, one per step. A second
// iteration would replace the growth stored by the first.
void memory(benchmark::State& state)
{
    TemplateEditorSidebarViewController sidebar;
    sidebar.resize(300, 900);
    sidebar.show();
    const auto all = userTemplates();
    for (auto _ : state)
        g_memoryGrowth = residentMemoryOverSteps(int(all.size()), [&](int i) { open(sidebar, all.at(i)); }).growth();
}

} // namespace

int main(int argc, char** argv)
{
    // Holds the QApplication, which must exist before a widget is created, and stays alive until
    // main returns.
    const BenchmarkProgram<QApplication> program(argc, argv);
    std::printf("generating 200 user templates\n");
    // The default database has to be open before the templates are generated into it, and it stays
    // open for all the benchmarks.
    openFreshDefaultDatabase(QStringLiteral("templatesidebar.sqlite"));
    g_accountID = generateTemplates(200);

    // The 200 rounds match the number of templates, so each is opened once. The floor runs as many
    // rounds, over the same pictures.
    benchmark::RegisterBenchmark(kOpen, openTemplate)->Iterations(200)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(kOpenFloor, openTemplateFloor)->Iterations(200)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(kPane, showTextPane)->Iterations(50)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(kPaneFloor, showTextPaneFloor)->Iterations(50)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(kPaste, paste)->Iterations(20)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(kPasteFloor, pasteFloor)->Iterations(20)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("200 templates opened", memory)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();

    std::printf("\n");
    printComparison(kOpen, kOpenFloor, 1.5, true);
    printComparison(kPane, kPaneFloor, 1.5);
    printComparison(kPaste, kPasteFloor, 3);
    // These two figures come from the pasting runs and exist only if those have been carried out.
    printComparison(kCopy, kCopyFloor, 2);
    printResidentGrowth("resident growth, templates 10 to 200", g_memoryGrowth, 2.0);
    db::Database::closeDefaultDatabase();
    return 0;
}
