#ifndef WINDOW_SAVE_H
#define WINDOW_SAVE_H

#include <QDialog>
#include <cstdint>

namespace Ui {
class Window_Save;
}

// Storage settings of the real-time and parallel-data recordings. Every change
// takes effect at once: stored, written to the configuration file and, where it
// concerns the recording target, a new recording file is started.
class Window_Save : public QDialog
{
    Q_OBJECT
public:
    explicit Window_Save(QWidget *parent = nullptr);
    ~Window_Save() override;

    // Loads the widgets from the shared settings.
    void showCfg();
    void refLanguage();

private slots:
    void on_chk_saveReal_clicked(bool checked);
    void on_chk_savePoll_clicked(bool checked);
    void on_btn_browseReal_clicked();
    void on_btn_browsePoll_clicked();
    void on_spin_saveRealNum_valueChanged(int value);
    void on_spin_savePollNum_valueChanged(int value);

private:
    // One of the two recordings: its switch, its folder and how a file is started.
    struct Recording {
        int32_t *flag;
        QString *path;
        void (*start)();
    };
    static Recording realRecording();
    static Recording pollRecording();

    static void switchRecording(const Recording &recording, bool on);
    void chooseFolder(const Recording &recording);

    Ui::Window_Save *ui;
};

#endif
