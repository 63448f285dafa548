#include "ui/d_canvas.h"

#include <cmath>
#include <memory>

#include <QFileInfo>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace corvane::ui {

namespace {
constexpr int kTagKey = 0;  // QGraphicsItem::data key holding the tag
constexpr double kSvgBasePoints = 9.0;

// An SVG drawing brought to a rectangle of the scene, rendered into an image
// at the pixel ratio of the device it is painted on (kept until that ratio
// changes), so it is as sharp on a scaled screen as at ratio 1, where it is
// the very image the PNG picture holds.
class SvgItem : public QGraphicsItem {
public:
    SvgItem(const QString& path, QSizeF size) : renderer_(path), size_(size) {}
    bool valid() const { return renderer_.isValid(); }
    QRectF boundingRect() const override { return {QPointF(0, 0), size_}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        if (image_.isNull() || image_.devicePixelRatio() != ratio) {
            image_ = QImage((size_ * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            image_.fill(Qt::white);  // the picture is drawn on white, as its PNG
            QPainter on_image(&image_);
            // The drawing's labels give their own pixel sizes, but the
            // renderer places its centred labels by the painter's font, and
            // loses them under a font sized in pixels (the display scaling's
            // application font): a base font in points keeps them, and at
            // ratio 1 gives the very pixels of the PNG rendered from it.
            QFont base = on_image.font();
            base.setPointSizeF(kSvgBasePoints);
            on_image.setFont(base);
            on_image.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                                    QPainter::SmoothPixmapTransform);
            renderer_.render(&on_image, QRectF(QPointF(0, 0), size_ * ratio));
            on_image.end();
            image_.setDevicePixelRatio(ratio);
        }
        painter->drawImage(boundingRect(), image_);
    }

private:
    QSvgRenderer renderer_;
    QSizeF size_;
    QImage image_;
};

QSize scaled(QSize s, double factor) {
    return {static_cast<int>(std::lround(s.width() * factor)), static_cast<int>(std::lround(s.height() * factor))};
}
}  // namespace

QImage load_column_picture(const QString& path, double picture_scaling_factor) {
    QImage image(path);
    if (image.isNull()) return image;
    const QSize target = scaled(kColumnPictureSize, picture_scaling_factor);
    if (image.size() == target) return image;
    return image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

D_canvas::D_canvas(QWidget* parent, double picture_scaling_factor)
    : QGraphicsView(parent), scene_(new QGraphicsScene(this)) {
    const QSize size = scaled(kDiagramCanvasSize, picture_scaling_factor);
    scene_->setSceneRect(0, 0, size.width(), size.height());
    scene_->setBackgroundBrush(Qt::white);
    setScene(scene_);
    setObjectName(QStringLiteral("D_canvas"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(size);
}

QGraphicsItem* D_canvas::add_image(const QImage& image, const QString& tag) {
    auto* item = scene_->addPixmap(QPixmap::fromImage(image));
    item->setPos(0, 0);
    item->setData(kTagKey, tag);
    item->setZValue(next_z_++);
    return item;
}

QGraphicsItem* D_canvas::add_svg(const QString& path, QSizeF size, const QString& tag) {
    if (!QFileInfo::exists(path)) return nullptr;
    auto item = std::make_unique<SvgItem>(path, size);
    if (!item->valid()) return nullptr;
    return add_item(item.release(), tag);
}

QGraphicsItem* D_canvas::add_item(QGraphicsItem* item, const QString& tag) {
    scene_->addItem(item);
    item->setPos(0, 0);
    item->setData(kTagKey, tag);
    item->setZValue(next_z_++);
    return item;
}

QGraphicsItem* D_canvas::add_text(double x, double y, const QString& text, const QColor& colour, const QFont& font,
                                  const QString& tag) {
    auto* item = scene_->addSimpleText(text, font);
    item->setBrush(colour);
    const QRectF box = item->boundingRect();
    item->setPos(x - box.width() / 2.0, y - box.height() / 2.0);
    item->setData(kTagKey, tag);
    item->setZValue(next_z_++);
    return item;
}

void D_canvas::remove_tag(const QString& tag) {
    const auto doomed = items_with_tag(tag);
    for (QGraphicsItem* item : doomed) {
        scene_->removeItem(item);
        delete item;
    }
}

QList<QGraphicsItem*> D_canvas::items_with_tag(const QString& tag) const {
    QList<QGraphicsItem*> found;
    const auto all = scene_->items(Qt::AscendingOrder);
    for (QGraphicsItem* item : all) {
        if (tag_of(item) == tag) found.append(item);
    }
    return found;
}

QString D_canvas::tag_of(const QGraphicsItem* item) { return item->data(kTagKey).toString(); }

QImage D_canvas::render_to_image() {
    const QRectF rect = scene_->sceneRect();
    QImage image(rect.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(renderHints());
    scene_->render(&painter, QRectF(QPointF(0, 0), rect.size()), rect);
    return image;
}

}  // namespace corvane::ui
