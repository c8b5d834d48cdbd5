#ifndef WINDOW_XTCS_H
#define WINDOW_XTCS_H

#include <QHash>
#include <QVector>
#include <QWidget>
#include <cstdint>

#include "parameters/configfield.h"
#include "widgets/fieldbinding.h"

class OriginNotice;
class ParameterModel;
class Reflow;
class Ui_Window_XTCS;

// Page of the pack configuration and capacity settings (blocks 0x1C00 and
// 0x2000): one Set button per item, both blocks read with one read. A view
// of the pack and capacity models: typing goes into them at once, and every
// change of them shows here.
class Window_XTCS : public QWidget
{
    Q_OBJECT
public:
    explicit Window_XTCS(QWidget *parent = nullptr);
    ~Window_XTCS() override;

    void logIn(uint8_t level);
    void refLanguage();
    void readArg();
    // Why the text typed at register `reg` is no value of its field; empty when it is one.
    QString refusalAt(int reg) const;

public slots:
    void showPackArg();
    void showAdjArg();

signals:
    void sig_setArg(int ver, int startAddr, int len, uint8_t flag);
    // The page's read: the engine reads the pack block and then the capacity
    // block without letting the bus go between them.
    void sig_getBmsPackData();

private:
    struct Block;
    static const Block &packBlock();
    static const Block &capacityBlock();

    void classInit();
    void bind(const Block &block, const ConfigField &field);
    void showBlock(const Block &block);
    const FieldBinding *bindingAt(int reg) const;
    void setItem(const Block &block, int index);
    void showAdvanced(bool shown);

    Ui_Window_XTCS *ui;
    uint8_t m_level = 0;
    QVector<FieldBinding> m_fields;
    // The caption of each field that holds a typed value, by its binding.
    QVector<const char *> m_captions;
    OriginNotice *m_notice = nullptr;
    Reflow *m_reflow = nullptr;
};

#endif
