#include "ui/qt/qt_file_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <algorithm>

#include "ui/logic/file_types.h"

namespace tavrinok::ui {

namespace {

// "Name (*.a *.b)"; every file as "*".
QStringList NameFilters(PathBox box) {
  QStringList filters;
  for (const FileType& type : FileTypesFor(box)) {
    QStringList patterns;
    for (const std::string& extension : type.extensions)
      patterns << QStringLiteral("*.") + QString::fromStdString(extension);
    if (patterns.isEmpty()) patterns << QStringLiteral("*");
    filters << QString::fromUtf8(type.name) + QStringLiteral(" (") + patterns.join(' ') + ')';
  }
  return filters;
}

}  // namespace

std::optional<QString> QtFileDialogs::Execute(const FileDialog& settings) {
  QFileDialog dialog(QApplication::activeWindow());
  const bool open = settings.box == PathBox::kSource;
  dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  // A typed name need not exist, and replacing a file is asked about by the
  // conversion itself; desktop-native dialogs would insist on both.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOptions(QFileDialog::DontConfirmOverwrite | QFileDialog::DontUseNativeDialog);
  const QStringList filters = NameFilters(settings.box);
  dialog.setNameFilters(filters);
  // A name typed without an extension gets the chosen type's.
  const auto suffixFor = [&](const QString& filter) {
    const auto chosen = static_cast<std::size_t>(std::max<qsizetype>(filters.indexOf(filter), 0));
    dialog.setDefaultSuffix(QString::fromStdString(DefaultExtension(settings.box, chosen)));
  };
  suffixFor(filters.front());
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, suffixFor);
  if (!settings.initialFolder.isEmpty()) dialog.setDirectory(settings.initialFolder);
  if (!settings.fileName.isEmpty()) dialog.selectFile(settings.fileName);
  // Size, type and date fit their texts, which are longer in some languages
  // ("Текстовый документ"); the name takes what is left.
  if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* header = details->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front();
}

}  // namespace tavrinok::ui
