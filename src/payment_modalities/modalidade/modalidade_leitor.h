#pragma once
// The barcode reader's widgets on the payment-modality screen: the lamp that shows whether the
// port is open, the settings dialog of the "&Leitor" button, and the settings put on a
// QSerialPort. The screen's own reader members live in modalidade_leitor.cpp.
#include <QSerialPort>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "payment_modalities/regras/leitor_regras.h"
#include "platform/ui/form.h"
#include "platform/ui/widgets.h"

namespace modalidade {

// A round lamp, green while on. OnChange runs when the state changes.
class Lampada : public QWidget, public ui::Control {
public:
    Lampada(QWidget* parent, const QString& name);
    bool ligada() const { return ligada_; }
    void liga(bool on);
    QSize sizeHint() const override { return {14, 14}; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool ligada_ = false;
};

// Port name, rate, data bits, stop bits, parity and flow control. Nothing it sets is stored.
class TF_ConfiguracaoLeitor : public ui::Form {
public:
    TF_ConfiguracaoLeitor(QObject* owner, const ConfiguracaoLeitor& atual, const std::vector<std::string>& portas);
    ConfiguracaoLeitor configuracao() const;

    ui::ComboBox* cbPorta;
    ui::ComboBox* cbVelocidade;
    ui::ComboBox* cbBitsDados;
    ui::ComboBox* cbBitsParada;
    ui::ComboBox* cbParidade;
    ui::ComboBox* cbControleFluxo;
    ui::Button* B_OK;
    ui::Button* B_Cancela;

private:
    ConfiguracaoLeitor atual_;
};

// Shows the dialog; the settings chosen, or nullopt when it was cancelled.
std::optional<ConfiguracaoLeitor> ConfiguraLeitor(const ConfiguracaoLeitor& atual);

// The settings on the port, for the device at `caminho`.
void AplicaConfiguracao(QSerialPort& porta, const ConfiguracaoLeitor& c, const std::string& caminho);

// The system's serial ports, and a link's final target ("" for what is no link).
std::vector<PortaListada> PortasListadas();
std::string DestinoLink(const std::string& caminho);

}  // namespace modalidade
