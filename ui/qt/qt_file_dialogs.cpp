#include "ui/qt/qt_file_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>

namespace tavrinok::ui {

std::optional<QString> QtFileDialogs::Execute(const FileDialog& settings) {
  QFileDialog dialog(QApplication::activeWindow());
  const bool open = settings.kind == FileDialog::Kind::kOpen;
  dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  // A typed name need not exist, and replacing a file is asked about by the
  // conversion itself; desktop-native dialogs would insist on both.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOptions(QFileDialog::DontConfirmOverwrite | QFileDialog::DontUseNativeDialog);
  dialog.setDefaultSuffix(settings.defaultExtension);
  // A source is read by its content; the filter only offers the usual kinds.
  if (open)
    dialog.setNameFilters(
        {QStringLiteral("Таблицы (*.txt *.csv *.ods *.xlsx)"), QStringLiteral("Все файлы (*)")});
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
