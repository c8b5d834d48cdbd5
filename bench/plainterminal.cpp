// A plain Qt serial terminal: port and rate, open/close, the received bytes
// in hex and a line to send. A yardstick the benchmarks measure the tool
// against, where CuteCom is not installed; given a port and a rate
// (plainterminal /dev/pts/3 9600) it opens that port at start.
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);

    QWidget window;
    auto *layout = new QGridLayout(&window);
    auto *port = new QComboBox;
    port->setEditable(true);
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        port->addItem(info.portName());
    auto *baud = new QComboBox;
    baud->addItems({"9600", "19200", "38400", "57600", "115200"});
    auto *open = new QPushButton("Open");
    auto *received = new QPlainTextEdit;
    received->setReadOnly(true);
    received->setMaximumBlockCount(1000);
    auto *line = new QLineEdit;
    layout->addWidget(port, 0, 0);
    layout->addWidget(baud, 0, 1);
    layout->addWidget(open, 0, 2);
    layout->addWidget(received, 1, 0, 1, 3);
    layout->addWidget(line, 2, 0, 1, 3);

    QSerialPort serial;
    QObject::connect(open, &QPushButton::clicked, [&] {
        if (serial.isOpen()) {
            serial.close();
            open->setText("Open");
            return;
        }
        serial.setPortName(port->currentText());
        serial.setBaudRate(baud->currentText().toInt());
        if (serial.open(QIODevice::ReadWrite))
            open->setText("Close");
    });
    QObject::connect(&serial, &QSerialPort::readyRead,
                     [&] { received->appendPlainText(serial.readAll().toHex(' ')); });
    QObject::connect(line, &QLineEdit::returnPressed, [&] {
        serial.write(QByteArray::fromHex(line->text().toLatin1()));
        line->clear();
    });

    const QStringList arguments = app.arguments();
    if (arguments.size() == 3) {
        port->setEditText(arguments[1]);
        baud->setCurrentText(arguments[2]);
        open->click();
    }
    window.resize(800, 600);
    window.show();
    return app.exec();
}
