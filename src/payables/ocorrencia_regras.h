#pragma once
// The rules of a title's occurrences and attachments, without widgets or a database: what the
// occurrence type does to the complement, the checks before an occurrence is posted or deleted and
// their messages, the form a complement is stored in, and the names under which an attachment's
// copy is written and whether the desktop may be asked to open it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace payables::ocorrencia {

// --- the complement -----------------------------------------------------------------------------
enum class Cor { Janela, FaceBotao, Menu };

// The type's row in OCORRENCIA_PAGAR, as leaving the code reads it.
struct Tipo {
    std::string tipoComplemento;   // TIPO_COMPLEMENTO: D date, C code, V value, N number, ...
    std::string campoModificacao;  // CAMPO_MODIFICACAO
    bool complemento = false;      // COMPLEMENTO = 1: the type takes a complement
};

// What leaving the code does to the complement edit. A member without a value is left as it is.
struct Complemento {
    std::optional<std::string> mascara;  // the edit's mask; "" none
    std::optional<std::string> texto;    // placed in the edit (and so copied into the row)
    std::optional<std::string> linha;    // put into the row's COMPLEMENTO directly
    std::optional<bool> habilitado;
    std::optional<Cor> cor;
    bool operator==(const Complemento&) const = default;
};

inline constexpr std::string_view kMascaraData = "!99/99/0000;0;";

Complemento regraComplemento(const Tipo& tipo, std::string_view numeroTitulo, std::string_view numeroTituloBanco);

// The text of the complement edit as the row keeps it: for a date type only its digits
// ("ddmmyyyy"; an untouched mask is empty), for any other type the text as typed.
std::string complementoDoEdit(std::string_view tipoComplemento, std::string_view textoGuardado);

// --- posting an occurrence ----------------------------------------------------------------------
enum class Caixa { Erro, Aviso, Informacao };
struct Recusa {
    Caixa caixa;
    std::string texto;
    bool operator==(const Recusa&) const = default;
};

struct Lancamento {
    bool tipoExiste = false;
    std::string descricao;  // the type's DESCRICAO
    int permissao = 1;      // PERMISSAO_USUARIO of the type
    std::string tipoComplemento;
    std::string complemento;  // the row's COMPLEMENTO
    std::string usuario;      // the database user
};
// The first check that refuses the post (the focus then goes to the occurrence code), or none.
std::optional<Recusa> recusaLancamento(const Lancamento& l);
// The complement as it is stored: a number with a decimal comma and no thousands separators for a
// numeric type (the form the database reads back), anything else as it stands. Only after
// recusaLancamento accepted it.
std::string complementoGravado(std::string_view tipoComplemento, std::string_view complemento);

// Leaving the occurrence code on a code that names no type.
inline constexpr std::string_view kOcorrenciaInexistente = "Ocorrência inexistente!";

// --- deleting an occurrence ---------------------------------------------------------------------
struct Direitos {
    std::optional<double> permiteExcluir;  // FUNCIONARIO.PERMITE_EXCLUIR_OCORRENCIA; none without a row
    int permissao = 0;                     // PERMISSAO_USUARIO of the row's type
    std::string usuario;
};
// The rights asked before anything else.
std::optional<Recusa> recusaDireitos(const Direitos& d);
// An occurrence that the logistics screens recorded.
std::optional<Recusa> recusaLogistica(std::optional<double> idOcorrenciaLogistica);

struct Exclusao {
    bool temNotaEntrada = false;  // SEQUENCIAL_NOTA_ENTRADA not null
    std::string origem;
    std::string observacao;
    bool atualizaTitulo = false;          // the type's ATUALIZA_TITULO = 1
    std::optional<double> ultimaCriacao;  // the latest DATA_CRIACAO of the title's such instructions
    std::optional<double> criacao;        // the row's DATA_CRIACAO
};
// The checks inside the delete: the fixed-days rule's own occurrence, then the order of the
// instructions that change the title (the last created goes first).
std::optional<Recusa> recusaExclusao(const Exclusao& e);

// --- the re-read of the title -----------------------------------------------------------------
// The controls locked after an occurrence: the origin, company, species, number, due dates,
// currency, value and supplier, with their search buttons.
const std::vector<std::string>& controlesTravados();
// Whether the header label "Emissão" and the page "Nota Entrada" show for the origin (the same
// rule as the showing's).
bool mostraNotaEntrada(std::string_view origem);

// --- attachments --------------------------------------------------------------------------------
// The name an attachment's copy gets: the stored name's last part (no folders, "/" or "\"), with
// control characters dropped; an empty, "." or ".." name becomes "anexo".
std::string nomeCopia(std::string_view nomeArquivo);
// Whether the name is of a type the desktop would run rather than show: a launcher, a script, a
// program or an installer.
bool tipoExecutavelPeloNome(std::string_view nome);

inline constexpr std::string_view kSemArquivo =
    "OPERAÇÃO NÃO PERMITIDA! É Obrigatório anexar um arquivo. Por favor verifique.";
inline constexpr std::string_view kSemDescricao =
    "OPERAÇÃO NÃO PERMITIDA! É Obrigatório informar a Descrição do Arquivo. Por favor verifique.";
// The attachment's checks before it is posted.
std::optional<Recusa> recusaAnexo(std::string_view nomeArquivo, std::string_view descricao);

}  // namespace payables::ocorrencia
