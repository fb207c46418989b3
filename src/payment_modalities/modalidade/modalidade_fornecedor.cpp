// The modality screen's PIX key check and its update of the title's supplier record: the row's
// account, or for a PIX row of the banks that pay by key its key, copied into KORVA_MAT.FORNECEDOR.
#include "U_Datamodule_Library.h"
#include "U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "modalidade_pix.h"
#include "payment_modalities/regras/pix_regras.h"
#include "platform/db/errors.h"
#include "platform/ui/messages.h"

namespace {

const char* const kAtualizaContaSql = R"(UPDATE /*PRG #6018 */ korva_mat.fornecedor
   SET codigo_banco = :banco,
       codigo_agencia = :agencia,
       digito_agencia = :digito_agencia,
       conta_corrente_fornecedor = :conta,
       digito_conta_corrente = :digito_conta
 WHERE codigo_fornecedor = :fornecedor)";

const char* const kAtualizaPixSql = R"(UPDATE /*PRG #6018 */ korva_mat.fornecedor
   SET tipo_chave = :tipo_chave,
       chave_pix = :chave_pix
 WHERE codigo_fornecedor = :fornecedor)";

// The row as the rules read it; they write nothing here.
class LinhaLida : public modalidade::Linha {
public:
    explicit LinhaLida(const db::Dataset& d) : d_(d) {}
    text::Variant valor(const std::string& coluna) const override {
        const db::Field* f = d_.findField(coluna);
        return f ? f->value() : text::Variant();
    }
    void define(const std::string&, const text::Variant&) override {
        throw db::DatasetError("A linha da modalidade é só lida aqui");
    }

private:
    const db::Dataset& d_;
};

// A failure the update reports with its one warning.
struct FalhaAtualizacao : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace

std::string TF_Titulo_Pagar_Detalhe_Modalidade::VerificaChavePix() {
    db::Query& r = linha();
    if (!r.active()) return {};
    // What the focused editor shows counts.
    if (r.inEditMode()) r.updateRecord();
    const std::string tipo = r.fieldByName("TIPO_CHAVE").value().toString();
    db::Field& chave = r.fieldByName("CHAVE_PIX");
    const modalidade::SaidaChave s = modalidade::SaiChave(modalidade::TipoChaveDoCodigo(tipo), chave.value().toString());
    if (s.recusa) {
        ui::MessageDlg(QString::fromStdString(s.recusa->mensagem), ui::MsgType::Error, ui::Buttons::Ok);
        db::silentAbort();
    }
    if (r.inEditMode() && !chave.readOnly() && s.chave != chave.value().toString()) chave.setValue(s.chave);
    return s.chave;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::DBM_chave_pixExit(QObject*) { VerificaChavePix(); }

void TF_Titulo_Pagar_Detalhe_Modalidade::ckb_Banrisul_tipo_chave_pixClick(QObject*) {
    modalidade::ModoContaBanrisul(this);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::AtualizaFornecedor(const char* sql, db::Params& valores) {
    db::Database& base = *DataBase();
    // Inside someone else's transaction the update would be undone with it, or be kept by a
    // commit that is not ours: it runs only where it commits at once.
    if (base.inTransaction()) throw FalhaAtualizacao("transação aberta");
    const db::Field& fornecedor = titulo().fieldByName("CODIGO_FORNECEDOR");
    if (fornecedor.isNull()) throw FalhaAtualizacao("título sem fornecedor");
    db::Query q(&base);
    q.setSql(sql);
    q.params().assignValues(valores);
    q.paramByName("fornecedor").setAsInteger(static_cast<std::int64_t>(fornecedor.value().toDouble()));
    q.execSql();
    if (q.rowsAffected() < 1) throw FalhaAtualizacao("fornecedor não encontrado");
}

void TF_Titulo_Pagar_Detalhe_Modalidade::AtualizaContaFornecedor() {
    const std::optional<modalidade::ParametrosConta> p = modalidade::ParametrosAtualizacaoConta(LinhaLida(linha()));
    if (!p) throw FalhaAtualizacao("agência ou conta não numérica");
    db::Params v;
    v.add("banco", db::FieldClass::Integer, std::int64_t(p->banco));
    v.add("agencia", db::FieldClass::Integer, std::int64_t(p->agencia));
    v.add("digito_agencia", db::FieldClass::String, p->digitoAgencia);
    v.add("conta", db::FieldClass::Integer, std::int64_t(p->conta));
    v.add("digito_conta", db::FieldClass::String, p->digitoConta);
    AtualizaFornecedor(kAtualizaContaSql, v);
    ui::MessageDlg(QString::fromUtf8(modalidade::kDadosAtualizados), ui::MsgType::Warning, ui::Buttons::Ok);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::B_AtualizaCadFornClick(QObject*) {
    db::Query& r = linha();
    db::Query& t = titulo();
    // It writes another register: not from a screen that may not save, nor for a title paid to a
    // payee of its own, whatever the button's state.
    if (NO_Update || SalvarBloqueado() || modalidade::CodigoFavorecido(t.fieldByName("CODIGO_FAVORECIDO").value()) > 0)
        db::silentAbort();
    if (ui::MessageDlg(QString::fromUtf8(modalidade::kConfirmaAtualizacaoFornecedor), ui::MsgType::Information,
                       ui::Buttons::YesNo) != ui::mrYes)
        return;
    try {
        if (modalidade::EscolheAtualizacaoFornecedor(r.fieldByName("CODIGO_BANCO_MODALIDADE").value(),
                                                     r.fieldByName("MODALIDADE_PAGAMENTO").value().toString()) ==
            modalidade::AtualizacaoFornecedor::Conta) {
            if (r.inEditMode()) r.updateRecord();
            AtualizaContaFornecedor();
            return;
        }
        const std::string chave = VerificaChavePix();
        // A row without a type or key (a QR-code row, which its showing empties) would erase the
        // supplier's key.
        const auto pix = modalidade::ParametrosAtualizacaoPix(
            modalidade::LinhaMapa{{"TIPO_CHAVE", r.fieldByName("TIPO_CHAVE").value()}, {"CHAVE_PIX", chave}});
        if (!pix) throw FalhaAtualizacao("linha sem chave PIX");
        db::Params v;
        v.add("tipo_chave", db::FieldClass::String, pix->tipoChave);
        v.add("chave_pix", db::FieldClass::String, pix->chave);
        AtualizaFornecedor(kAtualizaPixSql, v);
    } catch (const db::Abort&) {
        throw;  // the key check has told the user
    } catch (const std::exception&) {
        ui::MessageDlg(QString::fromUtf8(modalidade::kFalhaAtualizacaoFornecedor), ui::MsgType::Warning,
                       ui::Buttons::Ok);
        db::silentAbort();
    }
}
