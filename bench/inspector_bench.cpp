// The layout-item inspector, offscreen, on a generated user template of 200 items: selecting the
// line-items item (refresh, a new pane with its font menus filled, observations) beside building
// the same widgets with menus from QFontDatabase and no database; a typed width to the canvas's
// repaint and the inspector's refresh beside a raw single-row commit; and the resident memory
// over 1,000 selection changes among the four kinds.
#include "model/InvoiceTemplate.h"
#include "model/InvoiceTemplateElement.h"
#include "model/ModelSchema.h"
#include "app/SceneRegistry.h"
#include "platform/MainQueue.h"
#include "support/GeneratedDatabase.h"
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
#include <chrono>
#include <cstdio>
#include <stdexcept>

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
        recordSeconds(kSelect, secondsSince(start));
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
        recordSeconds(kSelectFloor, secondsSince(start));
    }
}

void width(benchmark::State& state)
{
    Editor editor;
    const auto element = canvasTemplate()->elements().at(1);
    editor.host.invoiceView()->selectElement(element);
    settle();
    int delivered = 0;
    // Registered after the inspector and the canvas: when it hears of the commit, both have.
    db::NotificationToken last = element->observe([&](const db::ObjectChange&) { ++delivered; });
    QLineEdit* field = editor.inspector->wTextField();
    int count = 0;
    for (auto _ : state) {
        field->setText(QString::number(60 + ++count % 20));
        field->setModified(true);
        const int before = delivered;
        const auto start = std::chrono::steady_clock::now();
        emit field->editingFinished();
        while (delivered == before)
            MainQueue::drain();
        // The canvas's repaint of the item's area.
        QCoreApplication::processEvents();
        recordSeconds(kWidth, secondsSince(start));
        if (field->text() != QString::number(element->w()))
            throw std::runtime_error("the inspector did not refresh");
    }
}

void widthFloor(benchmark::State& state)
{
    RawSqlite raw(g_rawCopy);
    sqlite3_stmt* update = raw.prepare(
        "UPDATE \"InvoiceTemplateElement\" SET \"w\" = ?1 WHERE rowid = (SELECT max(rowid) FROM \"InvoiceTemplateElement\")");
    int count = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        raw.exec("BEGIN IMMEDIATE");
        sqlite3_bind_int64(update, 1, 60 + ++count % 20);
        if (sqlite3_step(update) != SQLITE_DONE || sqlite3_changes(raw.handle()) != 1)
            throw std::runtime_error(sqlite3_errmsg(raw.handle()));
        sqlite3_reset(update);
        raw.exec("COMMIT");
        recordSeconds(kWidthFloor, secondsSince(start));
    }
    sqlite3_finalize(update);
}

void memory(benchmark::State& state)
{
    Editor editor;
    const auto invoiceTemplate = canvasTemplate();
    // One item of each kind: line items, text, shape, image.
    const std::vector<std::shared_ptr<InvoiceTemplateElement>> kinds{
        invoiceTemplate->jobItemsElement(), invoiceTemplate->elements().at(1), invoiceTemplate->elements().at(2),
        invoiceTemplate->elements().at(3)};
    for (auto _ : state) {
        double afterTen = 0;
        for (int i = 0; i < 1000; ++i) {
            editor.host.invoiceView()->selectElement(kinds[static_cast<size_t>(i) % kinds.size()]);
            settle();
            if (i == 9)
                afterTen = residentMegabytes();
        }
        g_memoryGrowth = residentMegabytes() - afterTen;
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::printf("generating a user template of 200 layout items\n");
    const QString path = scratchFolder() + QStringLiteral("/inspector.sqlite");
    QFile::remove(path);
    db::Database::setDefaultConfiguration(ModelSchema::configuration(path, 1));
    db::Database::defaultDatabase();
    g_templateID = generateCanvasTemplate(200);
    g_rawCopy = scratchFolder() + QStringLiteral("/inspector-raw.sqlite");
    RawSqlite::copyDatabase(path, g_rawCopy);
    registerInspectorScenes(SceneRegistry::shared());

    benchmark::RegisterBenchmark(kSelect, select)->Iterations(50)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(kSelectFloor, selectFloor)->Iterations(50)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(kWidth, width)->Iterations(200)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(kWidthFloor, widthFloor)->Iterations(200)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("1,000 selection changes", memory)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();

    std::printf("\n");
    printComparison(kSelect, kSelectFloor, 1.5);
    printComparison(kWidth, kWidthFloor, 2, true);
    std::printf("%-34s %10.2f MB   %-30s %10.2f MB   %s\n", "resident growth, changes 10 to 1000", g_memoryGrowth,
                "allowed", 2.0, g_memoryGrowth <= 2.0 ? "ok" : "OVER");
    db::Database::closeDefaultDatabase();
    benchmark::Shutdown();
    return 0;
}
