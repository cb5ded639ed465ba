#include "U_Erro.h"

#include "platform/ui/Application.h"

TF_Erro::TF_Erro(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
}

void TF_Erro::Translate(QObject*, const std::exception& E)
{
    ui::Application::instance().messages().error(QString::fromUtf8(E.what()));
}
