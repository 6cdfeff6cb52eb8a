// The layout-item inspector, offscreen, on a generated user template of 200 items: selecting the
// line-items item (refresh, a new pane with its font menus filled, observations) beside building
// the same widgets with menus from QFontDatabase and no database; a typed width to the canvas's
// repaint and the inspector's refresh beside a raw single-row commit; and the resident memory
// over 1,000 selection changes among the four kinds. Each pair is compared by its medians over
// enough runs that the machine's load moves neither side alone.
#include "model/InvoiceTemplate.h"
#include "model/InvoiceTemplateElement.h"
#include "model/ModelSchema.h"
#include "app/SceneRegistry.h"
#include "platform/MainQueue.h"
#include "support/BenchmarkProgram.h"
#include "support/GeneratedDatabase.h"
#include "support/ResidentMemory.h"
#include "support/RawSqlite.h"
#include "templateeditor/InspectorScenes.h"
#include "templateeditor/InvoiceItemsLayoutItemDetailViewController.h"
#include "templateeditor/LayoutItemDetailViewController.h"
#include "templateeditor/TemplateCanvas.h"
#include "templateeditor/TemplateEditorViewController.h"
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QThreadPool>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <vector>

using namespace tessary;
using namespace tessary::bench;

namespace {

const char* const kSelect = "selecting the line-items item";
const char* const kSelectFloor = "same widgets from QFontDatabase";
const char* const kWidth = "typed width to repaint and refresh";
const char* const kWidthFloor = "raw single-row commit";

QString g_rawCopy;
QString g_templateID;
double g_memoryGrowth = 0;
std::map<std::string, std::vector<double>> g_samples;

void sample(const char* name, double seconds) { g_samples[name].push_back(seconds); }

// Each case's median as its figure.
void recordMedians()
{
    for (auto& [name, seconds] : g_samples) {
        std::sort(seconds.begin(), seconds.end());
        const size_t middle = seconds.size() / 2;
        recordSeconds(name, seconds.size() % 2 ? seconds[middle] : (seconds[middle - 1] + seconds[middle]) / 2);
    }
}

void settle()
{
    MainQueue::drain();
    QThreadPool::globalInstance()->waitForDone();
    MainQueue::drain();
}

std::shared_ptr<InvoiceTemplate> canvasTemplate() { return InvoiceTemplate::objectWithID(g_templateID); }

// The editor's host on the generated template, with the inspector beside its canvas.
struct Editor {
    Editor()
    {
        host.setItemDetailViewController(inspector);
        host.resize(1200, 900);
        host.show();
        host.setTemplate(canvasTemplate());
        settle();
    }
    TemplateEditorViewController host;
    LayoutItemDetailViewController* inspector = new LayoutItemDetailViewController;
};

// The inspector's part of a selection, as the canvas hands it over; the canvas's own redraw of
// the two items is the canvas's.
void select(benchmark::State& state)
{
    LayoutItemDetailViewController inspector;
    inspector.resize(300, 900);
    inspector.show();
    const auto items = canvasTemplate()->jobItemsElement();
    const auto other = canvasTemplate()->elements().at(2);
    for (auto _ : state) {
        inspector.setTemplateElement(other);
        settle();
        const auto start = std::chrono::steady_clock::now();
        inspector.setTemplateElement(items);
        QCoreApplication::processEvents();
        MainQueue::drain();
        sample(kSelect, secondsSince(start));
        if (!qobject_cast<InvoiceItemsLayoutItemDetailViewController*>(inspector.currentViewController()))
            throw std::runtime_error("no line-items pane");
    }
}

// What the selection builds, without the database: the inspector's fields refilled, the old
// pane replaced by a new one of the same widgets with both font menus filled from QFontDatabase.
void selectFloor(benchmark::State& state)
{
    QWidget inspector;
    inspector.resize(300, 900);
    auto* layout = new QVBoxLayout(&inspector);
    std::vector<QLineEdit*> fields;
    for (int i = 0; i < 5; ++i) {
        fields.push_back(new QLineEdit(&inspector));
        layout->addWidget(fields.back());
    }
    layout->addWidget(new QPushButton(QStringLiteral("Backward"), &inspector));
    layout->addWidget(new QPushButton(QStringLiteral("Forward"), &inspector));
    layout->addWidget(new QComboBox(&inspector));
    auto* container = new QWidget(&inspector);
    auto* containerLayout = new QVBoxLayout(container);
    layout->addWidget(container, 1);
    inspector.show();
    QWidget* pane = nullptr;
    int count = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ++count;
        for (QLineEdit* field : fields)
            field->setText(QString::number(count));
        delete pane;
        pane = new QWidget(container);
        auto* form = new QFormLayout(pane);
        for (int i = 0; i < 4; ++i)
            form->addRow(QStringLiteral("Field"), new QLineEdit(QString::number(i * 17), pane));
        auto* families = new QComboBox(pane);
        auto* styles = new QComboBox(pane);
        families->addItems(QFontDatabase::families());
        families->setCurrentText(QStringLiteral("Nimbus Sans"));
        for (const QString& style : QFontDatabase::styles(families->currentText()))
            styles->addItem(style, QVariantList{style, style, qlonglong(QFontDatabase::weight(families->currentText(), style)),
                                                qlonglong(QFontDatabase::italic(families->currentText(), style))});
        form->addRow(QStringLiteral("Font"), families);
        form->addRow(QStringLiteral("Style"), styles);
        form->addRow(QStringLiteral("Colour"), new QPushButton(pane));
        containerLayout->addWidget(pane);
        QCoreApplication::processEvents();
        sample(kSelectFloor, secondsSince(start));
    }
}

// A typed width on the editor, from the end of the edit to the inspector's refresh and the
// canvas's repaint of the item's area.
class TypedWidth {
public:
    TypedWidth() : m_element(canvasTemplate()->elements().at(1)), m_field(m_editor.inspector->wTextField())
    {
        m_editor.host.invoiceView()->selectElement(m_element);
        settle();
        // Registered after the inspector and the canvas: when it hears of the commit, both have.
        m_last = m_element->observe([this](const db::ObjectChange&) { ++m_delivered; });
    }
    void run()
    {
        m_field->setText(QString::number(60 + ++m_count % 20));
        m_field->setModified(true);
        const int before = m_delivered;
        const auto start = std::chrono::steady_clock::now();
        emit m_field->editingFinished();
        while (m_delivered == before)
            MainQueue::drain();
        // The canvas's repaint of the item's area.
        QCoreApplication::processEvents();
        sample(kWidth, secondsSince(start));
        if (m_field->text() != QString::number(m_element->w()))
            throw std::runtime_error("the inspector did not refresh");
    }

private:
    Editor m_editor;
    std::shared_ptr<InvoiceTemplateElement> m_element;
    QLineEdit* m_field;
    db::NotificationToken m_last;
    int m_delivered = 0;
    int m_count = 0;
};

// One row's width written and committed on a copy of the same database.
class RawWidthCommit {
public:
    RawWidthCommit()
        : m_raw(g_rawCopy),
          m_update(m_raw.prepare("UPDATE \"InvoiceTemplateElement\" SET \"w\" = ?1 WHERE rowid = (SELECT max(rowid) "
                                 "FROM \"InvoiceTemplateElement\")"))
    {
    }
    ~RawWidthCommit() { sqlite3_finalize(m_update); }
    void run()
    {
        const auto start = std::chrono::steady_clock::now();
        m_raw.exec("BEGIN IMMEDIATE");
        sqlite3_bind_int64(m_update, 1, 60 + ++m_count % 20);
        if (sqlite3_step(m_update) != SQLITE_DONE || sqlite3_changes(m_raw.handle()) != 1)
            throw std::runtime_error(sqlite3_errmsg(m_raw.handle()));
        sqlite3_reset(m_update);
        m_raw.exec("COMMIT");
        sample(kWidthFloor, secondsSince(start));
    }

private:
    RawSqlite m_raw;
    sqlite3_stmt* m_update;
    int m_count = 0;
};

// The two take turns: a commit's wait for the disk depends on the disk's load and on how long
// the disk has been idle, and each then meets what the other meets.
void widthBesideFloor(benchmark::State& state)
{
    TypedWidth typed;
    RawWidthCommit raw;
    for (auto _ : state) {
        typed.run();
        raw.run();
    }
}

void memory(benchmark::State& state)
{
    Editor editor;
    const auto invoiceTemplate = canvasTemplate();
    // One item of each kind: line items, text, shape, image.
    const std::vector<std::shared_ptr<InvoiceTemplateElement>> kinds{
        invoiceTemplate->jobItemsElement(), invoiceTemplate->elements().at(1), invoiceTemplate->elements().at(2),
        invoiceTemplate->elements().at(3)};
    for (auto _ : state)
        g_memoryGrowth = residentMemoryOverSteps(1000, [&](int i) {
                             editor.host.invoiceView()->selectElement(kinds[static_cast<size_t>(i) % kinds.size()]);
                             settle();
                         }).growth();
}

} // namespace

int main(int argc, char** argv)
{
    const BenchmarkProgram<QApplication> program(argc, argv);
    std::printf("generating a user template of 200 layout items\n");
    const QString path = openFreshDefaultDatabase(QStringLiteral("inspector.sqlite"));
    g_templateID = generateCanvasTemplate(200);
    g_rawCopy = scratchFolder() + QStringLiteral("/inspector-raw.sqlite");
    RawSqlite::copyDatabase(path, g_rawCopy);
    registerInspectorScenes(SceneRegistry::shared());

    benchmark::RegisterBenchmark(kSelect, select)->Iterations(400)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(kSelectFloor, selectFloor)->Iterations(400)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("typed width, then a raw commit", widthBesideFloor)->Iterations(600)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("1,000 selection changes", memory)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    recordMedians();

    std::printf("\n");
    printComparison(kSelect, kSelectFloor, 1.5);
    printComparison(kWidth, kWidthFloor, 2, true);
    printResidentGrowth("resident growth, changes 10 to 1000", g_memoryGrowth, 2.0);
    db::Database::closeDefaultDatabase();
    return 0;
}
