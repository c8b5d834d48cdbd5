#ifndef WINDOW_XTCS_H
#define WINDOW_XTCS_H

#include <QElapsedTimer>
#include <QHash>
#include <QWidget>
#include <cstdint>

#include "core/globalconfig.h"
#include "parameters/configfield.h"

class QComboBox;
class QPushButton;
class Ui_Window_XTCS;

// Page of the pack configuration and capacity settings (blocks 0x1C00 and
// 0x2000): one Set button per item, both blocks read with one read.
class Window_XTCS : public QWidget
{
    Q_OBJECT
public:
    explicit Window_XTCS(QWidget *parent = nullptr);
    ~Window_XTCS() override;

    void logIn(uint8_t level);
    void refLanguage();
    void readArg();
    // The widgets of a block into its write image. A field that holds no value
    // its register can take is named in a message and nothing changes: false.
    bool refPackBuff();
    bool refAdjBuff();
    // The same, then the image into packInfo / adjInfo; false (record untouched) when refused.
    bool savePackArg();
    bool saveAdjArg();

public slots:
    void showPackArg();
    void showAdjArg();

signals:
    void sig_setArg(int ver, int startAddr, int len, uint8_t flag);
    void sig_getBmsPackData();
    void sig_getBmsAdjData();

private:
    struct Block;
    static const Block &packBlock();
    static const Block &capacityBlock();

    void classInit();
    void watchTyping(LoadedSet set, const ConfigField &field);
    void showBlock(const Block &block, const uint8_t *record);
    void showField(const ConfigField &field, const uint8_t *record);
    // Field bytes from the widgets into `out` (indexed from the block base);
    // refuses a field in a box titled `title`.
    bool fieldBytes(const ConfigField &field, const QString &title, uint8_t *out);
    uint16_t optionWord(const ConfigField &field) const;
    bool buildImage(const Block &block, const QString &title);
    void setItem(const Block &block, int index);
    void showAdvanced(bool shown);

    Ui_Window_XTCS *ui;
    uint8_t f_chainRead = 0;
    QElapsedTimer m_chainArmed;
    uint8_t m_level = 0;
    // What each combo box was last filled with: kept while it has no valid selection.
    QHash<const QComboBox *, uint16_t> m_comboRaw;
};

#endif
