/*
 * Draws the round start/stop face: a shaded disc, a play or stop glyph and, while running, a ring
 * of eight segments. Painting takes two paths that must look the same. paintEvent draws everything
 * and first copies the parents' pixels into m_background; the frame timer then redraws just the
 * ring's area in the window's backing store, from m_base, which is that background with disc and
 * glyph on it. Anything that changes the background, disc or glyph has to clear m_baseValid.
 * Geometry is rebuilt in paintEvent once the size or pixel ratio has changed.
 */
#include "timer/TimerButtonFace.h"
#include "controls/Appearance.h"
#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QWindow>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>
#include <QTimerEvent>
#include <QtMath>
#include <cmath>
#include <cstring>
#include <vector>

namespace tessary {

namespace {

constexpr double kOuterRadius = 27.75;
constexpr double kInnerRadius = 20.0;
constexpr double kCornerRadius = 1.4;
// Room left around the disc for its shadow when the face is scaled down.
constexpr double kShadowMargin = 3.0;

struct Stop {
    double location;
    QColor color;
};

// Points of an arc around (cx, cy) from a0 to a1 degrees, y pointing up.
void appendArc(std::vector<QPointF>& points, QPointF centre, double radius, double a0, double a1)
{
    // One step covers at most 5 degrees: the outer arc of topSegment spans about 31.3 degrees and
    // gets 7 steps, hence 8 points. When a1 is below a0 the arc runs clockwise.
    const int steps = std::max(4, static_cast<int>(std::ceil(std::abs(a1 - a0) / 5.0)));
    for (int step = 0; step <= steps; ++step) {
        const double angle = qDegreesToRadians(a0 + (a1 - a0) * step / steps);
        points.emplace_back(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
    }
}

double directionOf(QPointF p) { return qRadiansToDegrees(std::atan2(p.y(), p.x())); }

// The top segment of the ring around the origin, y up: the annulus between the two radii cut by
// edges 1.75 inside the radii at 67.5° and 112.5°, every corner rounded.
std::vector<QPointF> topSegment()
{
    // These are the centres of the corner circles. The outer ones lie 27.75 - 1.4 = 26.35 from the
    // origin and the inner ones 20 + 1.4 = 21.4, so each corner circle touches its ring arc.
    // Changing a radius above means working these out again.
    const QPointF outerRight(7.1011759525, 25.3751019720);
    const QPointF innerRight(5.1900000105, 20.7611150927);
    const QPointF innerLeft(-5.1900000105, 20.7611150927);
    const QPointF outerLeft(-7.1011759525, 25.3751019720);
    std::vector<QPointF> points;
    const QPointF origin(0, 0);
    appendArc(points, origin, kOuterRadius, directionOf(outerLeft), directionOf(outerRight));
    appendArc(points, outerRight, kCornerRadius, directionOf(outerRight), -22.5);
    // The arc must go on clockwise from -22.5 to about -104. Without the -360 it would end at
    // about 256 and sweep the long way round in the other direction.
    appendArc(points, innerRight, kCornerRadius, -22.5, directionOf(innerRight) + 180.0 - 360.0);
    appendArc(points, origin, kInnerRadius, directionOf(innerRight), directionOf(innerLeft));
    appendArc(points, innerLeft, kCornerRadius, directionOf(innerLeft) + 180.0, 202.5);
    appendArc(points, outerLeft, kCornerRadius, 202.5, directionOf(outerLeft));
    return points;
}

// A polygon with every corner rounded by a tangent curve, starting halfway along the last edge.
QPainterPath roundedPolygon(const QPolygonF& vertices, double radius)
{
    QPainterPath path;
    const int count = static_cast<int>(vertices.size());
    path.moveTo((vertices[count - 1] + vertices[0]) / 2);
    for (int i = 0; i < count; ++i) {
        const QPointF vertex = vertices[i];
        const QPointF previous = vertices[(i + count - 1) % count];
        const QPointF next = vertices[(i + 1) % count];
        const QPointF toPrevious = previous - vertex;
        const QPointF toNext = next - vertex;
        const double lengthPrevious = std::hypot(toPrevious.x(), toPrevious.y());
        const double lengthNext = std::hypot(toNext.x(), toNext.y());
        const double cosine = QPointF::dotProduct(toPrevious, toNext) / (lengthPrevious * lengthNext);
        const double halfAngle = std::acos(std::clamp(cosine, -1.0, 1.0)) / 2;
        // The curve begins and ends this far from the vertex. A square corner has a half angle of
        // 45 degrees, so the distance equals the radius; a sharper corner is cut further back.
        const double distance = radius / std::tan(halfAngle);
        path.lineTo(vertex + toPrevious / lengthPrevious * distance);
        path.quadTo(vertex, vertex + toNext / lengthNext * distance);
    }
    path.closeSubpath();
    return path;
}

// With a ratio of 2, 10.3 becomes 21 / 2 = 10.5, the nearest device pixel edge.
double alignToPixel(double value, qreal ratio) { return std::round(value * ratio) / ratio; }

QRectF alignRect(const QRectF& rect, qreal ratio)
{
    const double left = alignToPixel(rect.left(), ratio);
    const double top = alignToPixel(rect.top(), ratio);
    return QRectF(QPointF(left, top), QPointF(alignToPixel(rect.right(), ratio), alignToPixel(rect.bottom(), ratio)));
}

QColor rgb(int r, int g, int b) { return QColor(r, g, b); }

// Location 0 is the disc's bottom and 1 its top, as paintDisc lays the gradient.
std::vector<Stop> discStops(bool dark, bool pressed)
{
    if (dark) {
        QColor white(255, 255, 255);
        white.setAlphaF(pressed ? 0.07 : 0.12);
        return {{0, white}, {1, white}};
    }
    if (pressed)
        return {{0, rgb(244, 246, 248)}, {0.06, rgb(245, 247, 248)}, {0.14, rgb(249, 249, 249)},
                {0.8, rgb(249, 249, 249)}, {0.96, rgb(246, 248, 248)}, {1, rgb(245, 247, 248)}};
    return {{0, rgb(249, 252, 253)}, {0.05, rgb(249, 252, 253)}, {0.14, rgb(255, 255, 255)},
            {0.88, rgb(255, 255, 255)}, {1, rgb(254, 254, 254)}};
}

double shadowOpacity(bool dark, bool pressed)
{
    if (dark)
        return pressed ? 0.25 : 0.5;
    return pressed ? 0.09 : 0.24;
}

} // namespace

TimerButtonFace::TimerButtonFace(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    m_animationClock.start();
}

TimerButtonFace::AnimationType TimerButtonFace::animationTypeFor(int64_t storedValue)
{
    if (storedValue == 1)
        return AnimationType::pulse;
    if (storedValue == 2)
        return AnimationType::solid;
    return AnimationType::spin;
}

void TimerButtonFace::setRunning(bool running)
{
    if (m_running == running)
        return;
    m_running = running;
    // The base holds the play or stop glyph, so it is out of date as soon as the state changes.
    m_baseValid = false;
    if (!running)
        m_segmentImages.clear();
    restartAnimation();
}

void TimerButtonFace::setPressed(bool pressed)
{
    if (m_pressed == pressed)
        return;
    m_pressed = pressed;
    m_baseValid = false;
    update();
}

void TimerButtonFace::setDimmed(bool dimmed)
{
    if (m_dimmed == dimmed)
        return;
    m_dimmed = dimmed;
    m_baseValid = false;
    update();
}

void TimerButtonFace::setAnimationType(AnimationType type)
{
    if (m_animationType == type)
        return;
    // The ring is not part of the base, so m_baseValid can stay as it is.
    m_animationType = type;
    restartAnimation();
}

void TimerButtonFace::restartAnimation()
{
    ++m_animationGeneration;
    m_animationClock.restart();
    updateFrameTimer();
    update();
}

// Frames are painted only while the ring moves and can be seen.
void TimerButtonFace::updateFrameTimer()
{
    // isVisible() stays true in a minimised window, so m_shown, cleared by the hide event, is
    // needed to stop the frames there.
    const bool animate = m_running && m_shown && isVisible() && m_animationType != AnimationType::solid;
    if (animate && !m_frameTimer.isActive())
        m_frameTimer.start(kFrameMilliseconds, this);
    else if (!animate)
        m_frameTimer.stop();
}

double TimerButtonFace::segmentOpacity(AnimationType type, int segment, double seconds)
{
    if (type != AnimationType::spin)
        return 1.0;
    // The bright spot moves on one segment every eighth of a second and goes round once a second.
    // At 0 seconds segment 0 is at 1.0, segment 7 at 0.8875 and segment 1 at 0.2125; floor brings
    // segment 1's phase of -0.125 to 0.875.
    const double phase = seconds - 0.125 * segment;
    return 1.0 - 0.9 * (phase - std::floor(phase));
}

double TimerButtonFace::ringOpacity(AnimationType type, double seconds)
{
    if (type != AnimationType::pulse)
        return 1.0;
    // One pulse takes four seconds: 0.12 at the start, 0.56 after one second, 1.0 after two, then
    // back down the same way.
    const double phase = std::fmod(seconds, 4.0);
    const double rise = phase < 2.0 ? phase / 2.0 : (4.0 - phase) / 2.0;
    return 0.12 + 0.88 * rise;
}

QColor TimerButtonFace::glyphColor(bool dark) { return dark ? QColor(214, 214, 214) : QColor(85, 85, 85); }

// A timer event of its own rather than a signal: a frame's wake-up goes through as little as it can.
void TimerButtonFace::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_frameTimer.timerId())
        showNextFrame();
    else
        QWidget::timerEvent(event);
}

void TimerButtonFace::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No device has a ratio of 0, so the next paintEvent finds a difference and calls
    // rebuildPaths.
    m_pathsRatio = 0;
    forgetBackground();
}

void TimerButtonFace::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    forgetBackground();
}

void TimerButtonFace::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_shown = true;
    // A window restored from the minimised state carries on with the ring where time has taken it.
    if (m_running && !event->spontaneous())
        restartAnimation();
    else {
        updateFrameTimer();
        update();
    }
}

void TimerButtonFace::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_shown = false;
    forgetBackground();
    // A window closed while the timer runs keeps no copies; showing it again draws them anew.
    m_segmentImages.clear();
    updateFrameTimer();
}

void TimerButtonFace::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        // disc() notices a change between light and dark by itself, but the finished base does
        // not.
        m_baseValid = false;
        update();
    }
}

void TimerButtonFace::rebuildPaths()
{
    const qreal ratio = devicePixelRatioF();
    m_pathsRatio = ratio;
    m_segmentImages.clear();
    m_baseValid = false;
    // The face shrinks to fit together with its shadow margin but is never enlarged beyond scale
    // 1.
    m_scale = std::min(1.0, std::min(width(), height()) / (kFaceSize + 2 * kShadowMargin));
    const double s = m_scale;
    // The disc and ring sit 0.75 units above the middle of the widget; the glyphs below are placed
    // from the true middle.
    const QPointF centre(width() / 2.0, height() / 2.0 - 0.75 * s);
    const double half = kFaceSize * s / 2;
    m_faceRect = alignRect(QRectF(centre.x() - half, centre.y() - half, 2 * half, 2 * half), ratio);

    // Face units have y up; the screen has y down.
    auto toScreen = [&](QPointF p) { return QPointF(centre.x() + s * p.x(), centre.y() - s * p.y()); };
    const std::vector<QPointF> top = topSegment();
    QRectF ringBounds;
    for (int i = 0; i < 8; ++i) {
        // Negative angles turn clockwise while y points up, so segment i ends up i eighths of a
        // turn clockwise from the top, the order in which segmentOpacity moves the bright spot.
        const double angle = qDegreesToRadians(-45.0 * i);
        QPolygonF polygon;
        polygon.reserve(static_cast<qsizetype>(top.size()));
        for (const QPointF& p : top) {
            const QPointF turned(p.x() * std::cos(angle) - p.y() * std::sin(angle),
                                 p.x() * std::sin(angle) + p.y() * std::cos(angle));
            polygon << toScreen(turned);
        }
        QPainterPath path;
        path.addPolygon(polygon);
        path.closeSubpath();
        m_segments[i] = path;
        ringBounds |= path.boundingRect();
    }
    // A pixel more each way for the antialiased edge.
    m_ringRect = ringBounds.toAlignedRect().adjusted(-1, -1, 1, 1) & rect();

    const QPointF m = QPointF(width() / 2.0, height() / 2.0);
    m_stopGlyph = QPainterPath();
    const QRectF square = alignRect(QRectF(m.x() - 8 * s, m.y() - 7.75 * s, 16 * s, 16 * s), ratio);
    m_stopGlyph.addRoundedRect(square, 2.5 * s, 2.5 * s);

    const QPolygonF triangle{QPointF(m.x() - 8 * s, m.y() - 15.2 * s), QPointF(m.x() + 14 * s, m.y()),
                             QPointF(m.x() - 8 * s, m.y() + 15.2 * s)};
    m_playGlyph = roundedPolygon(triangle, 2.0 * s);
    // The triangle's upright left edge is moved onto a device pixel edge to keep it sharp: at
    // ratio 2 a left of 21.3 becomes 21.5 and the whole glyph shifts by 0.2.
    const double left = m.x() - 8 * s;
    m_playGlyph.translate(alignToPixel(left, ratio) - left, 0);
}

double TimerButtonFace::animationSeconds() const
{
    return (m_elapsedForTesting ? m_elapsedForTesting() : m_animationClock.elapsed()) / 1000.0;
}

// A frame goes straight into the window's buffer and out to the screen: nothing of the parents is
// painted, no paint event is sent. It restores their pixels from the copy, then draws as a full
// paint would. Whatever the buffer cannot take that way is painted as an ordinary update.
void TimerButtonFace::showNextFrame()
{
    // Updates already asked for are painted first, so that what they change under the face is copied.
    QCoreApplication::sendPostedEvents(window(), QEvent::UpdateRequest);
    if (!drawFrameIntoWindow())
        update();
}

bool TimerButtonFace::drawFrameIntoWindow()
{
    QWidget* top = window();
    QBackingStore* store = top->backingStore();
    QWindow* handle = top->windowHandle();
    // A changed pixel ratio shows in the buffer's own ratio, checked below once the buffer is ready.
    if (!m_backgroundComplete || !store || !handle || !handle->isExposed() || !updatesEnabled()
        || nativeParentWidget() != top)
        return false;
    const QPoint offset = mapTo(top, QPoint(0, 0));
    const QRect area = m_ringRect.translated(offset);
    // The buffer's device is asked for and checked after beginPaint, as the buffer may be set up
    // anew there. endPaint is called whether or not the frame could be drawn.
    store->beginPaint(area);
    QPaintDevice* device = store->paintDevice();
    // The casts to QImage depend on the devType test before them. Format and ratio must match
    // because composeFrame copies raw bytes from an image of the background's format.
    const bool drawable = device && device->devType() == QInternal::Image
                          && static_cast<QImage*>(device)->format() == m_background.format()
                          && static_cast<QImage*>(device)->devicePixelRatio() == m_pathsRatio;
    if (drawable)
        composeFrame(*static_cast<QImage*>(device), offset * static_cast<int>(m_pathsRatio));
    store->endPaint();
    if (drawable)
        store->flush(area, handle);
    return drawable;
}

void TimerButtonFace::forgetBackground()
{
    // The image itself stays allocated; the empty region marks its pixels as unusable, and frames
    // fall back to ordinary updates until paint events have covered the whole face again.
    m_backgroundKept = QRegion();
    m_backgroundComplete = false;
    m_baseValid = false;
}

void TimerButtonFace::keepBackground(const QPainter& painter, const QRegion& region)
{
    QBackingStore* store = window()->backingStore();
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    const qreal ratio = devicePixelRatioF();
    // Only the window's own buffer holds what the parents painted (a grab or a render does not),
    // and only whole device pixels map back to the face's own.
    if (!store || !device || device != store->paintDevice() || device->devType() != QInternal::Image
        || ratio != std::round(ratio))
        return;
    const QImage& source = *static_cast<const QImage*>(device);
    // The formats whose blending the frame's copies are known to repeat exactly.
    if (source.format() != QImage::Format_RGB32 && source.format() != QImage::Format_ARGB32_Premultiplied)
        return;
    const int scale = static_cast<int>(ratio);
    const QSize deviceSize = size() * scale;
    // Pixels kept so far belong to the old size or format, so the record of them starts over with
    // the new image.
    if (m_background.size() != deviceSize || m_background.format() != source.format()) {
        m_background = QImage(deviceSize, source.format());
        m_background.setDevicePixelRatio(ratio);
        forgetBackground();
    }
    // From here on coordinates are device pixels: at ratio 2 a face at (15, 20) in the window has
    // its origin at (30, 40).
    const QPoint origin = mapTo(window(), QPoint(0, 0)) * scale;
    const int bytesPerPixel = source.depth() / 8;
    for (const QRect& logical : region) {
        const QRect wanted(logical.topLeft() * scale, logical.size() * scale);
        // Clipped to the face's image and to the part of the window's buffer under the face, both
        // in the face's own coordinates, so the row copies stay within both images.
        const QRect to = wanted & m_background.rect() & source.rect().translated(-origin);
        if (to.isEmpty())
            continue;
        for (int y = to.top(); y <= to.bottom(); ++y)
            std::memcpy(m_background.scanLine(y) + to.left() * bytesPerPixel,
                        source.constScanLine(y + origin.y()) + (to.left() + origin.x()) * bytesPerPixel,
                        static_cast<size_t>(to.width() * bytesPerPixel));
        m_backgroundKept += to;
        m_baseValid = false;
    }
    // Paint events may cover the face piece by piece; the background counts as complete once the
    // pieces kept leave no gap.
    m_backgroundComplete = (QRegion(m_background.rect()) - m_backgroundKept).isEmpty();
}

void TimerButtonFace::paintEvent(QPaintEvent* event)
{
    if (m_pathsRatio != devicePixelRatioF())
        rebuildPaths();
    QPainter painter(this);
    const bool dark = Appearance::isDark(palette());
    // Has to run before the first drawing call, while the buffer still holds just what the parents
    // painted under the face.
    keepBackground(painter, event->region());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawPixmap(0, 0, disc(dark));
    if (m_running)
        paintRing(painter);
    paintGlyph(painter, dark);
}

// The ring and the glyph never share a pixel, so the glyph can lie in the base under the ring.
void TimerButtonFace::composeFrame(QImage& target, QPoint deviceOffset)
{
    if (!m_baseValid) {
        const bool dark = Appearance::isDark(palette());
        // A copy, so that m_background keeps the bare parent pixels for the next rebuild when the
        // disc or glyph changes.
        m_base = m_background.copy();
        m_base.setDevicePixelRatio(m_background.devicePixelRatio());
        QPainter base(&m_base);
        base.setRenderHint(QPainter::Antialiasing);
        base.drawPixmap(0, 0, disc(dark));
        paintGlyph(base, dark);
        m_baseValid = true;
    }
    const QColor accent = palette().color(QPalette::Highlight);
    if (!m_segmentImages.fits(accent, m_pathsRatio))
        m_segmentImages.reset(m_segments, accent, m_pathsRatio);
    // The background is kept only at whole ratios, so the ring's pixels are whole device pixels.
    const int scale = static_cast<int>(m_pathsRatio);
    const QRect ring(m_ringRect.topLeft() * scale, m_ringRect.size() * scale);
    const QRect to = ring.translated(deviceOffset) & target.rect();
    if (to.isEmpty())
        return;
    const int bytesPerPixel = target.depth() / 8;
    const qsizetype targetStride = target.bytesPerLine();
    const qsizetype baseStride = m_base.bytesPerLine();
    uchar* targetRow = target.bits() + to.top() * targetStride + to.left() * bytesPerPixel;
    // The same pixel lies deviceOffset further in the target than in the base: with an offset of
    // 100 rows, target row 130 is base row 30.
    const uchar* baseRow = m_base.constBits() + (to.top() - deviceOffset.y()) * baseStride
                           + (to.left() - deviceOffset.x()) * bytesPerPixel;
    // Copying the base over the ring's area wipes the previous frame; without it the translucent
    // segments would build up from frame to frame.
    for (int y = to.top(); y <= to.bottom(); ++y, targetRow += targetStride, baseRow += baseStride)
        std::memcpy(targetRow, baseRow, static_cast<size_t>(to.width() * bytesPerPixel));
    const double seconds = animationSeconds();
    const double ringOpacityNow = ringOpacity(m_animationType, seconds);
    for (int i = 0; i < 8; ++i)
        m_segmentImages.blend(target, deviceOffset, to, i, ringOpacityNow * segmentOpacity(m_animationType, i, seconds));
}

const QPixmap& TimerButtonFace::disc(bool dark)
{
    const qreal ratio = devicePixelRatioF();
    // The size and ratio checks also cover the geometry, which is worked out from those two.
    // Dimming is left out because it affects the glyph alone.
    if (!m_disc.isNull() && m_disc.size() == size() * ratio && m_disc.devicePixelRatio() == ratio
        && m_discDark == dark && m_discPressed == m_pressed)
        return m_disc;
    m_disc = QPixmap(size() * ratio);
    m_disc.setDevicePixelRatio(ratio);
    m_disc.fill(Qt::transparent);
    QPainter painter(&m_disc);
    painter.setRenderHint(QPainter::Antialiasing);
    paintDisc(painter, dark);
    m_discDark = dark;
    m_discPressed = m_pressed;
    return m_disc;
}

void TimerButtonFace::paintDisc(QPainter& painter, bool dark) const
{
    const double s = m_scale;
    // The shadow shows only outside the disc, as a soft edge half a point below it.
    painter.save();
    // The ellipse lies inside the rectangle and the odd-even rule leaves it out, so no shadow
    // falls under the disc, where the translucent dark fill would let it show through.
    QPainterPath outside;
    outside.addRect(QRectF(rect()).adjusted(-10, -10, 10, 10));
    outside.addEllipse(m_faceRect);
    outside.setFillRule(Qt::OddEvenFill);
    painter.setClipPath(outside);
    painter.setPen(Qt::NoPen);
    const double opacity = shadowOpacity(dark, m_pressed);
    constexpr int layers = 3;
    for (int layer = layers; layer >= 1; --layer) {
        // At scale 1 the layers reach 1.5, 1 and 0.5 beyond the disc, before the shift down. In
        // light mode, unpressed, each has an alpha of 0.24 / 3 = 0.08, and where three overlap
        // they add up to about 0.22, so the shadow fades outwards.
        const double grow = 1.5 * s * layer / layers;
        QColor shade(0, 0, 0);
        shade.setAlphaF(opacity / layers);
        painter.setBrush(shade);
        painter.drawEllipse(m_faceRect.adjusted(-grow, -grow, grow, grow).translated(0, 0.5 * s));
    }
    painter.restore();

    QLinearGradient gradient(m_faceRect.center().x(), m_faceRect.bottom(), m_faceRect.center().x(), m_faceRect.top());
    for (const Stop& stop : discStops(dark, m_pressed))
        gradient.setColorAt(stop.location, stop.color);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(m_faceRect);
}

void TimerButtonFace::paintRing(QPainter& painter) const
{
    const double seconds = animationSeconds();
    const QColor accent = palette().color(QPalette::Highlight);
    // The segment opacities are set on the painter; without save and restore the last one would
    // also fade the glyph that paintEvent draws next.
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    // The opacities must match those in composeFrame, or the ring would jump when an ordinary
    // paint falls between two frames.
    const double ring = ringOpacity(m_animationType, seconds);
    for (int i = 0; i < 8; ++i) {
        painter.setOpacity(ring * segmentOpacity(m_animationType, i, seconds));
        painter.drawPath(m_segments[i]);
    }
    painter.restore();
}

void TimerButtonFace::paintGlyph(QPainter& painter, bool dark) const
{
    QColor color = glyphColor(dark);
    color.setAlphaF(m_dimmed ? kDimmedAlpha : 1.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(m_running ? m_stopGlyph : m_playGlyph);
}

} // namespace tessary
