#include "widgets/scanstyle.h"

#include "ui_scanstyle.h"

ScanStyle::ScanStyle(QWidget *parent)
    : QWidget(parent), ui(new Ui::ScanStyle)
{
    ui->setupUi(this);
    // No window type bit: with a parent it stays a child drawn inside the
    // main window, only without a frame.
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    ui->label_hint->setWordWrap(true);
}

ScanStyle::~ScanStyle()
{
    delete ui;
}

void ScanStyle::setText(QString text)
{
    ui->label_hint->setText(text);
}
