#include "controls/AppColors.h"
#include "controls/Appearance.h"
#include "controls/PanelTextField.h"
#include "controls/SystemVersion.h"
#include <QApplication>
#include <QGroupBox>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace tessary;

TEST(PanelTextField, GeometryByVersion)
{
    struct Case {
        int version;
        QRectF field;
    };
    const QRectF frame(10, 20, 100, 22);
    const Case cases[] = {
        {14, {11, 19, 98, 24}},
        {26, {11, 19, 98, 24}},
        {13, {11, 20, 98, 22}},
    };
    for (const Case& c : cases) {
        SystemVersion::setMajor(c.version);
        EXPECT_EQ(PanelTextField::fieldRect(frame), c.field) << c.version;
        EXPECT_EQ(PanelTextField::innerRect(frame), c.field.adjusted(1, 1, -1, -1)) << c.version;
        EXPECT_EQ(PanelTextField::textRect(frame), QRectF(16, 24, 88, 14));

        // The widget holds the whole field.
        PanelTextField field;
        field.resize(100, c.version >= 14 ? 24 : 22);
        EXPECT_EQ(PanelTextField::fieldRect(field.frame()), QRectF(1, 0, 98, field.height())) << c.version;
    }
    SystemVersion::setMajor(14);
    EXPECT_EQ(PanelTextField::cellSize({50, 16}), QSizeF(62, 24));
}

TEST(PanelTextField, BodyFollowsTheWindowsLookAndTheRimStays)
{
    const QPalette original = QApplication::palette();
    QWidget window;
    auto* field = new PanelTextField(&window);
    field->setGeometry(0, 0, 100, 24);
    field->setFocusPolicy(Qt::NoFocus); // no focus ring over the rim
    field->setText("42.00");
    window.resize(100, 24);
    window.show();
    for (bool dark : {false, true}) {
        QApplication::setPalette(dark ? Appearance::darkPalette() : Appearance::lightPalette());
        QApplication::processEvents();
        QImage image(field->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        field->render(&image, {}, {}, QWidget::DrawChildren);
        window.grab().save(QStringLiteral("/tmp/tessary-panelfield-%1.png").arg(dark ? "dark" : "light"));
        const QColor body = image.pixelColor(50, 12);
        const QColor expected = AppColors::panelFieldShade(dark);
        EXPECT_NEAR(body.alphaF(), expected.alphaF(), 0.01) << dark;
        EXPECT_NEAR(body.redF(), expected.redF(), 0.02) << dark;
        const QColor rim = image.pixelColor(50, 0);
        EXPECT_NEAR(rim.alphaF(), 0.05, 0.02) << dark;
        EXPECT_EQ(rim.red(), 255) << dark;
    }
    QApplication::setPalette(original);
    QApplication::processEvents();
}

namespace {

// Counts its paints, to see which fields a redisplay reaches.
template <class Base> class Counted : public Base {
public:
    using Base::Base;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        Base::paintEvent(event);
    }
};

} // namespace

TEST(PanelTextField, RedisplayReachesNestedFieldsOnly)
{
    QWidget pane;
    auto* layout = new QVBoxLayout(&pane);
    auto* direct = new Counted<PanelTextField>;
    auto* box = new QGroupBox("Rates");
    auto* boxLayout = new QVBoxLayout(box);
    auto* inner = new QWidget;
    auto* innerLayout = new QVBoxLayout(inner);
    auto* nested = new Counted<PanelTextField>;
    auto* plain = new Counted<QLineEdit>;
    innerLayout->addWidget(nested);
    boxLayout->addWidget(inner);
    layout->addWidget(direct);
    layout->addWidget(box);
    layout->addWidget(plain);
    pane.show();
    QApplication::processEvents();
    const int directBefore = direct->paints;
    const int nestedBefore = nested->paints;
    const int plainBefore = plain->paints;

    std::function<void()> handler = redisplayPanelTextFieldsHandler(&pane);
    handler();
    QApplication::processEvents();
    EXPECT_GT(direct->paints, directBefore);
    EXPECT_GT(nested->paints, nestedBefore);
    EXPECT_EQ(plain->paints, plainBefore);

    // A handler whose view is gone does nothing.
    auto* gone = new QWidget;
    std::function<void()> stale = redisplayPanelTextFieldsHandler(gone);
    delete gone;
    stale();
}
