/*
 * Edits the shared recording settings in a dialog. Switches and folder buttons work through a
 * Recording, whose pointers let one routine serve both recordings, while the spin boxes write
 * their limit straight to g_config. The widgets are only a view: showCfg fills them from the
 * shared settings.
 */
#include "monitor/window_save.h"
#include "ui_window_save.h"

#include <QFileInfo>

#include "core/global_function.h"
#include "monitor/realdatafile.h"
#include "parallel/paralleldatafile.h"
#include "widgets/filedialogs.h"
#include "widgets/openingfocus.h"

Window_Save::Window_Save(QWidget *parent)
    : QDialog(parent), ui(new Ui::Window_Save)
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    // One Space on the recording switch would stop a recording.
    OpeningFocus::restOn(this, ui->edit_saveRealPath);
}

Window_Save::~Window_Save()
{
    delete ui;
}

Window_Save::Recording Window_Save::realRecording()
{
    return {&g_config.f_saveReal, &saveRealPath, buildRealFile};
}

Window_Save::Recording Window_Save::pollRecording()
{
    return {&g_config.f_savePoll, &savePollPath, buildPollFile};
}

// setChecked does not emit clicked, so loading the switches starts no recording. setValue emits
// valueChanged when the number differs, so the spin handlers then run and write the configuration.
void Window_Save::showCfg()
{
    ui->chk_saveReal->setChecked(g_config.f_saveReal != 0);
    ui->edit_saveRealPath->setText(saveRealPath);
    ui->spin_saveRealNum->setValue(g_config.saveRealMaxNum);
    ui->chk_savePoll->setChecked(g_config.f_savePoll != 0);
    ui->edit_savePollPath->setText(savePollPath);
    ui->spin_savePollNum->setValue(g_config.savePollMaxNum);
}

void Window_Save::refLanguage()
{
    ui->retranslateUi(this);
}

void Window_Save::on_chk_saveReal_clicked(bool checked)
{
    switchRecording(realRecording(), checked);
}

void Window_Save::on_chk_savePoll_clicked(bool checked)
{
    switchRecording(pollRecording(), checked);
}

void Window_Save::on_btn_browseReal_clicked()
{
    chooseFolder(realRecording());
}

void Window_Save::on_btn_browsePoll_clicked()
{
    chooseFolder(pollRecording());
}

void Window_Save::on_spin_saveRealNum_valueChanged(int value)
{
    g_config.saveRealMaxNum = value;
    outputConfig();
}

void Window_Save::on_spin_savePollNum_valueChanged(int value)
{
    g_config.savePollMaxNum = value;
    outputConfig();
}

void Window_Save::switchRecording(const Recording &recording, bool on)
{
    *recording.flag = on ? 1 : 0;
    // The flag must be set by now: buildPollFile starts nothing while f_savePoll is 0. Switching
    // off only clears the flag.
    if (on)
        recording.start();
    outputConfig();
}

// A cancelled dialog names no folder, so nothing changes.
void Window_Save::chooseFolder(const Recording &recording)
{
    const QString folder = FileDialogs::getExistingDirectory(nullptr, QString(), QString());
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    *recording.path = folder;
    outputConfig();
    // The path is stored before this call because buildPollFile reads savePollPath itself; with
    // f_savePoll at 0 the folder is kept but no file is started.
    recording.start();
    showCfg();
}
