#include "gui/common/file_dialog_columns.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

namespace corvane::gui {

namespace {

enum Column { kName = 0, kSize = 1, kType = 2, kDate = 3 };

// The size and the date of a file in the interface's locale; everything else as Qt has it.
class LocaleColumns : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || files == nullptr ||
        (index.column() != kSize && index.column() != kDate)) {
      return QIdentityProxyModel::data(index, role);
    }
    const QModelIndex source = mapToSource(index);
    if (index.column() == kSize) {
      if (files->isDir(source)) return QString();
      return QLocale().formattedDataSize(files->size(source));
    }
    return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
  }
};

}  // namespace

void FitFileDialogColumns(QFileDialog& dialog) {
  auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (tree == nullptr || dynamic_cast<LocaleColumns*>(dialog.proxyModel()) != nullptr) return;
  dialog.setProxyModel(new LocaleColumns(&dialog));

  // The widest a size and a date of this locale get, with the header's own margins.
  const QFontMetrics metrics(tree->font());
  const int margin = 2 * tree->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, tree) + 8;
  const QDateTime widestDate(QDate(2088, 12, 28), QTime(23, 58, 58));
  const int sizeWidth =
      metrics.horizontalAdvance(QLocale().formattedDataSize(1023 * 1024 + 1000)) + margin;
  // A kind as long as most: "Markdown 文档", "Intel HEX file".
  const int typeWidth = metrics.horizontalAdvance(QStringLiteral("Markdown document")) + margin;
  const int dateWidth =
      metrics.horizontalAdvance(QLocale().toString(widestDate, QLocale::ShortFormat)) + margin;
  QHeaderView* header = tree->header();
  for (const auto& [column, width] :
       {std::pair{kSize, sizeWidth}, std::pair{kType, typeWidth}, std::pair{kDate, dateWidth}}) {
    header->resizeSection(column, std::max(header->sectionSize(column), width));
  }
  // The dialog grows by what the columns lack, as far as the screen allows, so that the date
  // shows without scrolling sideways: now, and again once its layout has placed the view (a
  // static getSaveFileName lays it out after it is shown).
  const auto grow = [&dialog, tree] {
    const int lacking = tree->header()->length() - tree->viewport()->width();
    if (lacking <= 0) return;
    int width = dialog.width() + lacking;
    if (const QScreen* screen = dialog.screen()) {
      width = std::min(width, screen->availableGeometry().width());
    }
    if (width > dialog.width()) dialog.resize(width, dialog.height());
  };
  grow();
  QTimer::singleShot(0, &dialog, grow);
}

}  // namespace corvane::gui
