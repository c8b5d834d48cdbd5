#ifndef WINDOW_SYSDEBUG_H
#define WINDOW_SYSDEBUG_H

#include <QByteArray>
#include <QList>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "core/deviceprofile.h"

namespace Ui {
class Window_SysDebug;
}

class QAbstractButton;
class QLineEdit;
class QPushButton;
class Reflow;
struct RegisterBlock;

// System debug page: outputs, balancing, DV/DP values, resets and restart.
class Window_SysDebug : public QWidget
{
    Q_OBJECT
public:
    enum DebugMode : uint8_t { DEBUG_MODE_NONE = 0, DEBUG_MODE_TOOLING = 1, DEBUG_MODE_DVDP = 2, DEBUG_MODE_NORMAL = 3 };
    enum SleepMode : uint8_t { SLEEP_MODE_NONE = 0, SLEEP_MODE_STANDBY = 1, SLEEP_MODE_DEEP = 2 };
    // The debug words: 0x2900 (mode) to 0x290A (switches), one register each.
    static constexpr int kDebugWords = 6;
    // How long the trip output shows on after its click.
    static constexpr int kTripPulseMs = 200;

    explicit Window_SysDebug(QWidget *parent = nullptr);
    ~Window_SysDebug() override;

    void logIn(uint8_t level);
    void refLanguage();

public slots:
    void setBmsDebugData();
    void setDVData();
    void setDPData();
    void setBmsModuleData();
    // The end of a register write: a debug-word write that was dropped,
    // refused or not answered shows the BMS's state again.
    void setArgResult(int startAddr, bool ok);

signals:
    void sig_getBmsDebugData();
    void sig_getDV(int startAddr);
    void sig_getDP(int startAddr);
    void sig_setArg(int ver, int startAddr, int len, uint8_t flag);
    void sig_HFCC();
    void sig_HFMR();
    void sig_CCXT();

private:
    // One debug word shown by toggles: bit n is toggles[n].
    struct ToggleWord {
        int word;
        QList<QAbstractButton *> toggles;
        uint16_t readBackMask;  // the bits a debug read shows
    };
    // A debug write on its way: its first word and the words it carries.
    struct PendingWrite {
        int firstWord;
        QList<uint16_t> words;
    };

    void connectActions();
    void keepGroupContentsWhole();
    void arrangeForNarrowRoom();
    void refDebugBuff();
    void setDebugReg();
    uint16_t toggleWord(const ToggleWord &group) const;
    void showWord(const ToggleWord &group, uint16_t value, uint16_t mask);
    const ToggleWord *groupOfWord(int word) const;
    // Takes the bus for a write of `count` debug words from `firstWord`, runs
    // `prepare` (selections), builds the image and sends. The words need the
    // device-profile values `needs` (null for none). False when the user
    // cancelled or the bus stayed busy.
    bool writeDebugWords(QAbstractButton *control, const QString &title, int firstWord, int count,
                         const DeviceProfile::Values &needs, const std::function<void()> &prepare = {});
    void toggleClicked(const ToggleWord &group, QAbstractButton *toggle);
    void restoreWord(int word);
    bool pendingCovers(int word) const;
    void readRegister(QPushButton *button, const QString &title, QLineEdit *offsetEdit, const RegisterBlock &space,
                      void (Window_SysDebug::*signal)(int));
    void writeRegister(QPushButton *button, const QString &title, QLineEdit *offsetEdit, QLineEdit *valueEdit,
                       const QString &valueName, const RegisterBlock &space, uint8_t *image, uint8_t flag);
    // The register address of a typed offset inside `space`; false after
    // telling the user when the offset is not decimal or leaves the space.
    bool registerAddress(const QString &title, QLineEdit *offsetEdit, const RegisterBlock &space, int *address);
    // A device command: the engine sends the profile's `word` for it.
    void command(QPushButton *button, const QString &title, void (Window_SysDebug::*signal)(),
                 DeviceProfile::Value word);
    bool confirmCode();

    uint8_t debugModeSel = DEBUG_MODE_NONE;
    uint8_t sleepModeSel = SLEEP_MODE_NONE;
    Ui::Window_SysDebug *ui;
    Reflow *m_reflow = nullptr;
    QList<ToggleWord> toggleWords;
    // What the BMS is known to hold in each debug word: its last read, or the
    // last write it accepted.
    uint16_t bmsWords[kDebugWords] = {};
    QList<PendingWrite> pending;
};

#endif
