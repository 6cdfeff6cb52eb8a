#pragma once
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QStringList>
#include <vector>

namespace tessary::test {

// A paint device that records what is drawn on it, in device coordinates: texts with their
// baseline origins, filled rectangles and paths, images.
class RecordingEngine : public QPaintEngine {
public:
    struct Text {
        QString text;
        QPointF origin;
        QColor color; // the pen's
        QFont font;
        size_t pathsBefore = 0; // how many paths were drawn before it
        double width = 0;
    };
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & DirtyTransform)
            m_transform = state.transform();
        if (state.state() & DirtyPen)
            m_pen = state.pen();
        if (state.state() & DirtyBrush)
            m_brush = state.brush();
    }
    void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override { images.push_back(m_transform.mapRect(r)); }
    void drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags) override
    {
        images.push_back(m_transform.mapRect(r));
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        texts.push_back({item.text(), m_transform.map(p), m_pen.color(), item.font(), paths.size(), item.width()});
    }
    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            this->rects.push_back(m_transform.mapRect(rects[i]));
    }
    void drawPath(const QPainterPath& path) override
    {
        paths.push_back(m_transform.map(path).boundingRect());
        fills.push_back(m_brush.color());
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override
    {
        QPolygonF polygon;
        for (int i = 0; i < count; ++i)
            polygon << points[i];
        paths.push_back(m_transform.map(polygon).boundingRect());
        fills.push_back(m_brush.color());
    }
    Type type() const override { return QPaintEngine::User; }

    QStringList textList() const
    {
        QStringList list;
        for (const Text& text : texts)
            list << text.text;
        return list;
    }

    std::vector<Text> texts;
    std::vector<QRectF> rects;
    std::vector<QRectF> paths;
    std::vector<QColor> fills; // the brush's, one per path
    std::vector<QRectF> images;

private:
    QTransform m_transform;
    QPen m_pen;
    QBrush m_brush;
};

class RecordingDevice : public QPaintDevice {
public:
    explicit RecordingDevice(QSize size = QSize(612, 792)) : m_size(size) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }
    RecordingEngine& engine() { return m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 72;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return 0;
        default:
            return 0;
        }
    }

private:
    QSize m_size;
    mutable RecordingEngine m_engine;
};

} // namespace tessary::test
