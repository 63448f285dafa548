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

// An SVG drawing painted from its vectors into a rectangle of the scene.
class SvgItem : public QGraphicsItem {
public:
    SvgItem(const QString& path, QSizeF size) : renderer_(path), size_(size) {}
    bool valid() const { return renderer_.isValid(); }
    QRectF boundingRect() const override { return {QPointF(0, 0), size_}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        renderer_.render(painter, boundingRect());
    }

private:
    QSvgRenderer renderer_;
    QSizeF size_;
};

QSize scaled(QSize s, double factor) {
    return {static_cast<int>(std::lround(s.width() * factor)),
            static_cast<int>(std::lround(s.height() * factor))};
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
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                   QPainter::SmoothPixmapTransform);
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

QGraphicsItem* D_canvas::add_text(double x, double y, const QString& text, const QColor& colour,
                                  const QFont& font, const QString& tag) {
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
