#include "C_Form5.h"

#include "platform/ui/Application.h"
#include "platform/ui/KeyConventions.h"
#include "platform/ui/SpeedButton.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QShowEvent>

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Single_Form5(parent, DeferFormCreate{})
{
    FormCreate(this);
}

TF_Single_Form5::TF_Single_Form5(QWidget* parent, DeferFormCreate) : TF_Global_Form5(parent)
{
    setObjectName(QStringLiteral("F_Single_Form5"));
    // Sizeable, with the system menu and minimise.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(398, 210);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);

    B_Sair = ToolBar.addButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a tela"),
                               QStyle::SP_DialogCloseButton);
    B_Sair->OnClick = [this](QObject* Sender) { B_SairClick(Sender); };

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = PopupMenu3->addAction(QStringLiteral("&Sair"));
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    addAction(Sair1); // the shortcut works anywhere in the window
    connect(Sair1, &QAction::triggered, this,
            ui::Application::instance().guarded(this, [this] { Sair1Click(Sair1); }));
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu3->popup(mapToGlobal(at)); });

    // Key preview: the window sees the keys before its controls.
    new ui::KeyPreview(*this, [this](QWidget&, QChar& key) { FormKeyPress(this, key); }); // child of the window
}

TF_Single_Form5::~TF_Single_Form5()
{
    FormDestroy(this);
}

void TF_Single_Form5::FormCreate(QObject*)
{
    QCoreApplication::processEvents();
}

void TF_Single_Form5::FormShow(QObject*) {}

void TF_Single_Form5::FormDestroy(QObject*) {}

void TF_Single_Form5::FormKeyPress(QObject*, QChar& Key)
{
    if (QWidget* active = focusWidget())
        ui::applyEnterConvention(*active, Key, ui::EnterRules{.suiteGridsKeepEnter = true});
}

void TF_Single_Form5::B_SairClick(QObject*)
{
    close();
}

void TF_Single_Form5::Sair1Click(QObject*)
{
    B_Sair->click();
}

void TF_Single_Form5::showEvent(QShowEvent* event)
{
    TF_Global_Form5::showEvent(event);
    if (!event->spontaneous())
        ui::Application::instance().run(this, [this] { FormShow(this); });
}
