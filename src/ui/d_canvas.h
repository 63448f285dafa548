#pragma once
// The column diagram canvas: the column picture and texts written on it, each
// item carrying a tag by which it is found and removed.

#include <QColor>
#include <QFont>
#include <QGraphicsView>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

class QGraphicsItem;
class QGraphicsScene;

namespace corvane::ui {

// The picture's and the canvas's sizes at picture scaling 1.
inline constexpr QSize kColumnPictureSize{370, 460};
inline constexpr QSize kDiagramCanvasSize{390, 480};
inline constexpr const char* kColumnPictureFile = "distillation_column_t1_arrowL2T.png";
// The picture's drawing, in the asset folder; the PNG above is rendered from it.
inline constexpr const char* kColumnPictureSource = "src/distillation_column.svg";
inline constexpr const char* kDiagramTag = "diagram";

// Reads the column picture and brings it to 370 x 460 times the picture
// scaling (rounded). Qt offers smooth (bilinear) resampling, not Lanczos;
// at scaling 1 the picture is used as drawn. Null image when unreadable.
QImage load_column_picture(const QString& path, double picture_scaling_factor = 1.0);

class D_canvas : public QGraphicsView {
    Q_OBJECT
public:
    // A white canvas of 390 x 480 times picture_scaling_factor (rounded),
    // without scroll bars or frame; scene coordinates are canvas pixels with
    // the origin at the top left.
    explicit D_canvas(QWidget* parent = nullptr, double picture_scaling_factor = 1.0);

    // Draws an image with its top-left corner at the origin, under tag.
    QGraphicsItem* add_image(const QImage& image, const QString& tag = kDiagramTag);
    // Draws an SVG drawing brought to `size` with its top-left corner at the
    // origin, under tag; drawn from its vectors at the screen's pixel ratio.
    // Null (and nothing drawn) when the file is not a readable SVG.
    QGraphicsItem* add_svg(const QString& path, QSizeF size, const QString& tag = kDiagramTag);
    // Takes over an item and draws it above the items before it, under tag.
    QGraphicsItem* add_item(QGraphicsItem* item, const QString& tag);
    // Draws text centred at (x, y) in canvas pixels, under tag. Later items
    // are drawn above earlier ones.
    QGraphicsItem* add_text(double x, double y, const QString& text, const QColor& colour, const QFont& font,
                            const QString& tag);
    // Removes (and deletes) every item carrying tag.
    void remove_tag(const QString& tag);
    QList<QGraphicsItem*> items_with_tag(const QString& tag) const;

    static QString tag_of(const QGraphicsItem* item);

    // The whole canvas drawn into an image of the canvas size.
    QImage render_to_image();

private:
    QGraphicsScene* scene_ = nullptr;
    qreal next_z_ = 0;
};

}  // namespace corvane::ui
