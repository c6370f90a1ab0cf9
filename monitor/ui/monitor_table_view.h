#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include <QTableView>

namespace tolvan::monitor::ui {

class MonitorTableModel;

// The five columns as one table: rows select and scroll together by construction. A click into
// the Marking column toggles a mark and leaves the selection alone; the right button copies.
class MonitorTableView : public QTableView {
public:
    explicit MonitorTableView(QWidget* parent);
    // The model whose row map turns lines into display rows; the rows below are display rows.
    void setRowModel(MonitorTableModel* model);

    std::function<void(std::size_t row)> onMarkClicked;
    std::function<void()> onCopy;

    // Selected rows in ascending order.
    [[nodiscard]] std::vector<std::size_t> selectedRowList() const;
    [[nodiscard]] std::optional<std::size_t> firstSelectedRow() const;
    void selectRows(const std::vector<std::size_t>& rows);
    void selectOnly(std::size_t row);
    [[nodiscard]] std::size_t topRow() const;
    void setTopRow(std::size_t row);
    // The width the columns want, so that the window opens wide enough to show them all.
    void setWidthHint(int width);
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    MonitorTableModel* rows_ = nullptr;
    int widthHint_ = 0;
    [[nodiscard]] std::size_t firstRowOf(int line) const;
    [[nodiscard]] int lineOf(std::size_t row) const;
};

} // namespace tolvan::monitor::ui
