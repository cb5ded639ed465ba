#pragma once

#include <QPointer>
#include <QStyle>
#include <QWidget>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class TNumEdit;

namespace db {
class Query;
}
namespace report {
class Report;
class ReportViewer;
}
namespace ui {
class SpeedButton;
}

// The modal window that shows a report page by page: paging buttons, the
// page box, the zoom list, printing and a status line. It produces the
// report once per showing, when the page box first takes the focus (the
// page box is first in tab order, so that is as the window opens).
class TF_Preview : public QWidget {
    Q_OBJECT
public:
    explicit TF_Preview(QWidget* parent = nullptr);
    ~TF_Preview() override;

    // Shows `Report` modally; returns when the window closes. The report is
    // not owned and must outlive the call.
    void Execute(report::Report& Report);

    // Offers "Exportar": the export dialog on `rows` (the rows the report
    // reads) and the report being shown, so that the user can save what he
    // sees as a spreadsheet or a PDF. Without rows (the default) the button
    // stays hidden. Not owned; must outlive the window's showing.
    void EnableExport(db::Query* rows, int columns = 0);
    void B_ExportarClick(QObject* Sender);

    // Handlers of the layout.
    void FormShow(QObject* Sender);
    void B_SairClick(QObject* Sender);
    void B_ImprimeClick(QObject* Sender);
    void SpeedButton3Click(QObject* Sender); // first page
    void SpeedButton4Click(QObject* Sender); // previous page
    void SpeedButton5Click(QObject* Sender); // next page
    void SpeedButton6Click(QObject* Sender); // last page
    void NumEdit1Enter(QObject* Sender);
    void NumEdit1Exit(QObject* Sender);
    void NumEdit1KeyDown(QObject* Sender, int Key, Qt::KeyboardModifiers Shift);
    void AdrockComboBox1Change(QObject* Sender);
    void ppViewer1PageChange(QObject* Sender);
    void ppViewer1StatusChange(QObject* Sender);

    // Components.
    QWidget* ToolBar1 = nullptr;
    ui::SpeedButton* B_Sair = nullptr;
    ui::SpeedButton* B_Imprime = nullptr;
    ui::SpeedButton* B_Exportar = nullptr; // shown only when the owner hands over what to export
    QFrame* ToolButton7 = nullptr; // the separator after the print button
    QWidget* Panel4 = nullptr;
    QFrame* Panel2 = nullptr;
    QLabel* Label2 = nullptr;
    ui::SpeedButton* SpeedButton3 = nullptr; // first page
    ui::SpeedButton* SpeedButton4 = nullptr; // previous page
    TNumEdit* NumEdit1 = nullptr;            // the page box
    ui::SpeedButton* SpeedButton5 = nullptr; // next page
    ui::SpeedButton* SpeedButton6 = nullptr; // last page
    QFrame* Panel3 = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* AdrockComboBox1 = nullptr; // the zoom list
    report::ReportViewer* ppViewer1 = nullptr;
    QWidget* Panel1 = nullptr;
    QLabel* L_Status = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Imprime1 = nullptr;
    QAction* Irparapgina1 = nullptr;
    QAction* Zoom1 = nullptr;
    QAction* Sair1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildToolBar();
    void BuildPagingGroup(QWidget& parent);
    void BuildZoomGroup(QWidget& parent);
    void BuildPopupMenu();
    ui::SpeedButton* AddPagingButton(QWidget& parent, const QString& name, int left, const QString& hint,
                                     QStyle::StandardPixmap glyph);
    template <class F>
    void Connect(ui::SpeedButton* button, F handler);

    bool Executed = false;
    report::Report* report_ = nullptr;  // the one Execute shows
    db::Query* exportRows_ = nullptr;
    int exportColumns_ = 0;
};

inline QPointer<TF_Preview> F_Preview;
