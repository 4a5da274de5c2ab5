#pragma once
// What the plain file dialog shows in its detail view.
#include <QtWidgets/QStyledItemDelegate>

class QDateTime;

// A modification time as the dialog's date column shows it.
QString FileDialogDateText(const QDateTime& when);

// The items of the dialog's detail view. Qt writes dates in the system
// locale, which is rarely Japanese on the machines the program runs on; the
// user reads them the way the rest of the program writes dates.
class FileDialogItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The text an item shows.
    QString ShownText(const QModelIndex& index) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
