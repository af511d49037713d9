#include "MainUnit.h"

#include "ApplicationSettingsUnit.h"
#include "FileVersionInfo.h"
#include "ProgramUtils.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString kNoDataFolderMessage = QStringLiteral(
    "Nie znaleziono katalogu z danymi.<br>Jeśli instalowałeś program jako inny użytkownik z uprawnieniami<br>"
    "administratora, odinstaluj program i zainstaluj ponownie z opcją<br>\"Dla wszystkich użytkowników\"");

} // namespace

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent)
{
    StartLogFile();
    Settings().Initialize();

    setWindowTitle(QStringLiteral("Tavorin"));
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    m_welcome = new QLabel(central);
    m_welcome->setObjectName(QStringLiteral("WelcomeLabel"));
    m_welcome->setAlignment(Qt::AlignCenter);
    m_welcome->setTextFormat(Qt::RichText);
    m_welcome->setText(Settings().HasDataFolder() ? QString()
                                                  : kNoDataFolderMessage);
    layout->addWidget(m_welcome);
    auto *version = new QLabel(QStringLiteral("Ver. ") + FormatFileVersion({}, QStringLiteral("%d.%d.%d.%d")),
                               central);
    version->setAlignment(Qt::AlignRight);
    layout->addWidget(version);
    setCentralWidget(central);
    resize(Settings().Width, Settings().Height);
}

QString TMainForm::WelcomeText() const
{
    return m_welcome->text();
}
