/*
 * Paints a chip icon in code at several square sizes and bundles them into one QIcon. ChipPixmap
 * draws on a 64-unit grid and scales the painter to the requested side, so each size comes from
 * the same drawing. ProgramIcon asks for six sides and adds each pixmap to the icon.
 */
#include "gui/common/program_icon.h"

#include <QPainter>
#include <QPixmap>

namespace corvane::gui {

namespace {

QPixmap ChipPixmap(int side) {
  QPixmap pixmap(side, side);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // Coordinates below are on a 64 by 64 grid: at side 16 the scale is 0.25, so an 8 by 3 pin
  // covers 2 by 0.75 pixels.
  painter.scale(side / 64.0, side / 64.0);
  // Eight pins a side, then the body over them and its notch.
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(192, 192, 200));
  for (int i = 0; i < 8; ++i) {
    const int y = 8 + i * 6;
    painter.drawRect(6, y, 8, 3);
    painter.drawRect(50, y, 8, 3);
  }
  painter.setBrush(QColor(40, 44, 52));
  painter.drawRoundedRect(12, 4, 40, 56, 4, 4);
  painter.setBrush(QColor(255, 255, 0));
  painter.drawEllipse(QPointF(32, 4), 5, 5);
  painter.setPen(QPen(QColor(51, 153, 255), 5));
  painter.setBrush(Qt::NoBrush);
  // Qt measures arcs in sixteenths of a degree: this one starts at 45 degrees and sweeps 270,
  // leaving a quarter open.
  painter.drawArc(QRectF(21, 20, 22, 24), 45 * 16, 270 * 16);
  return pixmap;
}

}  // namespace

QIcon ProgramIcon() {
  QIcon icon;
  for (int side : {16, 24, 32, 48, 64, 128}) icon.addPixmap(ChipPixmap(side));
  return icon;
}

}  // namespace corvane::gui
