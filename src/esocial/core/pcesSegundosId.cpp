// A file per employer number holds the seconds taken, as ranges "first last", one a line. A
// process takes a block of free seconds from the clock's on, under the tables' kind of lock,
// and stamps its own seconds freely while the clock is in its block: the file is read and a
// line added once a block, not once per event; it is written whole, in one step, when added
// lines pile up; and it is flushed to disk once before a send.

#include "esocial/core/pcesSegundosId.h"

#include "esocial/core/pcesComponente.h"
#include "platform/AppPath.h"
#include "platform/DbfField.h"
#include "platform/DbfLock.h"
#include "platform/Files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr long long kSegundosPorDia = 86400;
constexpr std::size_t kTamanhoSegundo = 14; // yyyymmddhhnnss
// A process takes at least this many seconds at once (at most twice as many): another process
// of the number meanwhile stamps at most that far ahead of its clock.
constexpr long long kBloco = 60;
// Ranges kept one by one; below them, every second counts as taken (see Poda).
constexpr std::size_t kMaximoFaixas = 1000;
constexpr auto kEsperaTrava = std::chrono::seconds(10);

// The years an identifier carries: those of a working clock. A second recorded outside them
// was written by damage, not taken by a clock.
constexpr int kPrimeiroAno = 2000;
constexpr int kUltimoAno = 2999;

struct TFaixa {
  long long Primeiro, Ultimo;
};

// A block of seconds a process took: every second from `Desde` to `Primeiro` was another's when
// it took them.
struct TBloco {
  long long Desde, Primeiro, Ultimo;
};

// What this process holds of one employer number: its blocks, at or after the clock, in order,
// and the sequences stamped in each of their seconds.
struct TProprios {
  std::vector<TBloco> Blocos;
  std::map<long long, std::set<int>> Carimbados;
  bool AnteriorHonrado = false;
  int Trava = -1; // the number's lock file, kept open: the lock is taken on it once a block
  long long UltimoCarimbado = 0; // the newest second this process stamped
};

struct TSegundosId {
  std::mutex Trava;
  std::string Pasta;          // holds the folder "identificadores"; empty: the user's data folder
  std::string PastaDoUsuario; // with a shared folder: where the previous version kept its files
  bool Compartilhada = false;
  std::string PastaPadrao; // the user's data folder, once found
  const void* Dono = nullptr;
  pid_t Processo = 0;
  std::map<std::string, TProprios> Proprios; // by employer number
  std::set<std::string> Alterados;           // files replaced since the last GravaSegundosId
  std::map<std::string, struct stat> PastasProntas;
};

TSegundosId& Estado() {
  static TSegundosId estado;
  return estado;
}

long long SegundoDe(platform::TDateTime t) {
  const platform::TimeParts h = platform::DecodeTime(t);
  return static_cast<long long>(std::trunc(t)) * kSegundosPorDia + h.hour * 3600 + h.minute * 60 +
         h.second;
}

platform::TDateTime DataDoSegundo(long long s) {
  const long long dia = s % kSegundosPorDia;
  return static_cast<double>(s / kSegundosPorDia) +
         platform::EncodeTime(static_cast<int>(dia / 3600), static_cast<int>(dia / 60 % 60),
                              static_cast<int>(dia % 60));
}

const long long kMenorSegundo = SegundoDe(platform::EncodeDate(kPrimeiroAno, 1, 1));
const long long kMaiorSegundo = SegundoDe(platform::EncodeDate(kUltimoAno + 1, 1, 1)) - 1;

std::string TextoDoSegundo(long long s) {
  const platform::TDateTime t = DataDoSegundo(s);
  const platform::DateParts d = platform::DecodeDate(t);
  const platform::TimeParts h = platform::DecodeTime(t);
  char texto[32];
  std::snprintf(texto, sizeof texto, "%04d%02d%02d%02d%02d%02d", d.year, d.month, d.day, h.hour,
                h.minute, h.second);
  return texto;
}

// What the operator is told of a failed write, in words a clerk reads.
std::string Motivo(int erro) {
  switch (erro) {
  case EACCES:
  case EPERM:
    return "o usuário não tem permissão para gravar nela";
  case ENOSPC:
  case EDQUOT:
    return "o disco está cheio";
  case EROFS:
    return "o disco está protegido contra gravação";
  case ENOENT:
  case ENOTDIR:
    return "a pasta não existe";
  default:
    return "erro " + std::to_string(erro) + " do sistema";
  }
}

// Where the files are, as the operator is told to act on it.
struct TLocal {
  std::string Pasta; // ".../identificadores"
  bool Compartilhada;

  std::string Arquivo(const std::string& numero) const { return Pasta + "/" + numero; }
};

// What the operator does about it: a full disk needs space, not permissions.
std::string Providencia(const TLocal& local, int erro) {
  const bool cheio = erro == ENOSPC || erro == EDQUOT;
  if (!local.Compartilhada)
    return cheio ? "libere espaço no disco da pasta de dados do usuário"
                 : "libere a gravação na pasta de dados do usuário";
  const std::string pasta = local.Pasta.substr(0, local.Pasta.find_last_of('/'));
  return cheio ? "peça ao responsável pela instalação que libere espaço no disco da pasta das "
                 "tabelas compartilhadas (" +
                     pasta + ")"
               : "peça ao responsável pela instalação que libere a gravação na pasta das "
                 "tabelas compartilhadas (" +
                     pasta + ") para todos os usuários do sistema";
}

[[noreturn]] void Falha(const TLocal& local, const std::string& arquivo, int erro) {
  throw EZEVeeSocialException(
      "Não foi possível gravar o controle dos identificadores de eventos em " + arquivo + " (" +
      Motivo(erro) + "). Nenhum evento foi gerado: " + Providencia(local, erro) +
      " e gere os eventos de novo.");
}

std::string ForaDosAnos() {
  return "um identificador leva uma data e hora de " + std::to_string(kPrimeiroAno) + " a " +
         std::to_string(kUltimoAno);
}

// `linha` is the line no clock could have written, and `motivo` why; `linha` is empty for a
// file with no line at all.
[[noreturn]] void Danificado(const std::string& arquivo, const std::string& linha,
                             const std::string& motivo = ForaDosAnos()) {
  throw EZEVeeSocialException(
      "O arquivo " + arquivo +
      ", que guarda os segundos usados nos identificadores de eventos deste empregador, está "
      "danificado (" +
      (linha.empty() ? std::string("sem nenhuma linha") : "linha \"" + linha + "\": " + motivo) +
      "). Nenhum evento foi gerado: confira a data e a hora do computador e peça ao "
      "responsável pela instalação que corrija ou apague essa linha para gerar os eventos de "
      "novo.");
}

// A FIFO in place of a file would keep the process waiting with the lock held, and every other
// one refused; a link or a device is no file of ours either.
[[noreturn]] void NaoComum(const std::string& arquivo, mode_t modo) {
  const char* tipo = S_ISLNK(modo)                    ? "um link simbólico"
                     : S_ISFIFO(modo)                 ? "um FIFO"
                     : S_ISDIR(modo)                  ? "uma pasta"
                     : S_ISCHR(modo) || S_ISBLK(modo) ? "um dispositivo"
                                                      : "um socket";
  throw EZEVeeSocialException(
      "O arquivo " + arquivo +
      ", do controle dos identificadores de eventos, não é um arquivo comum (é " + tipo +
      "). Nenhum evento foi gerado: peça ao responsável pela instalação que o remova ou o troque "
      "por um arquivo comum e gere os eventos de novo.");
}

// Opens one of the files as a regular file only, never waiting on it; anything else in its
// place is refused at once. -1, with errno, when it cannot be opened.
int AbreComum(const std::string& arquivo, int modo, mode_t permissoes = 0) {
  struct stat st {};
  const int fd = ::open(arquivo.c_str(), modo | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, permissoes);
  if (fd < 0) {
    // A link fails with ELOOP, a FIFO opened to write with no reader with ENXIO, a folder
    // opened to write with EISDIR.
    const int erro = errno;
    if ((erro == ELOOP || erro == ENXIO || erro == EISDIR) && ::lstat(arquivo.c_str(), &st) == 0 &&
        !S_ISREG(st.st_mode))
      NaoComum(arquivo, st.st_mode);
    errno = erro;
    return -1;
  }
  if (::fstat(fd, &st) != 0) {
    const int erro = errno;
    ::close(fd);
    errno = erro;
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    NaoComum(arquivo, st.st_mode);
  }
  return fd;
}

// One second of a line, or nothing when it is not a date and time an identifier can carry.
bool LeSegundo(std::string_view texto, long long& segundo) {
  if (texto.size() != kTamanhoSegundo)
    return false;
  int p[6] = {};
  const int largura[6] = {4, 2, 2, 2, 2, 2};
  std::size_t i = 0;
  for (int parte = 0; parte < 6; ++parte)
    for (int d = 0; d < largura[parte]; ++d, ++i) {
      if (texto[i] < '0' || texto[i] > '9')
        return false;
      p[parte] = p[parte] * 10 + (texto[i] - '0');
    }
  platform::TDateTime data = 0;
  if (!platform::TryEncodeDate(p[0], p[1], p[2], data) || p[3] > 23 || p[4] > 59 || p[5] > 59)
    return false;
  segundo = static_cast<long long>(data) * kSegundosPorDia + p[3] * 3600 + p[4] * 60 + p[5];
  return segundo >= kMenorSegundo && segundo <= kMaiorSegundo;
}

// In order and apart: ranges that touch or overlap become one.
void Une(std::vector<TFaixa>& faixas) {
  std::sort(faixas.begin(), faixas.end(),
            [](const TFaixa& a, const TFaixa& b) { return a.Primeiro < b.Primeiro; });
  std::vector<TFaixa> unidas;
  unidas.reserve(faixas.size());
  for (const TFaixa& f : faixas)
    if (!unidas.empty() && f.Primeiro <= unidas.back().Ultimo + 1)
      unidas.back().Ultimo = std::max(unidas.back().Ultimo, f.Ultimo);
    else
      unidas.push_back(f);
  faixas = std::move(unidas);
}

// The previous version's seconds in a file. That version recorded no blocks, so any of them may
// have been stamped, and no give-back frees one, whoever moved them in and when. They are known
// by the shape of their ranges, kept on lines of their own when the file is written whole: a
// range from the first second an identifier carries ends at the newest second that version took
// (a working clock's block never starts there; the range the oldest join into does, and holds
// nothing a give-back needs), and a range of one second is that second taken alone ahead of the
// clock (a block of one second is stamped at once, and never goes back).
struct TAnteriores {
  long long Ate = 0; // every second up to it; 0: none
  std::set<long long> Avulsos;

  void Anota(const TFaixa& f) {
    if (f.Primeiro == kMenorSegundo)
      Ate = std::max(Ate, f.Ultimo);
    else if (f.Primeiro == f.Ultimo)
      Avulsos.insert(f.Primeiro);
  }
  // In order and apart.
  std::vector<TFaixa> Faixas() const {
    std::vector<TFaixa> f;
    if (Ate != 0)
      f.push_back({kMenorSegundo, Ate});
    for (const long long s : Avulsos)
      f.push_back({s, s});
    Une(f);
    return f;
  }
};

// The file as ranges, and how many lines it holds. A line of one second is a range of one: the
// previous version kept only its newest second so. A last line without its line break that is a
// strict beginning of a line the program writes is one a full disk or a crash cut while it was
// added: the writer never got to stamp any of its seconds, and it counts for nothing. A whole
// one is what an editor leaves that saves no final line break: it counts as any line.
struct TConteudo {
  std::vector<TFaixa> Faixas;
  TAnteriores Anteriores;
  std::size_t Linhas = 0;
  bool Cortado = false;   // ends in a cut line
  bool SemQuebra = false; // ends in a whole line without its line break
};

// How the text ends.
enum class TFim { Quebra, Cortado, SemQuebra };

bool Digitos(std::string_view texto) {
  return std::all_of(texto.begin(), texto.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether `texto`, fewer digits than a second has, begins a second an identifier can carry: the
// smallest second it begins tells.
bool IniciaSegundo(std::string_view texto) {
  if (texto.size() >= kTamanhoSegundo || !Digitos(texto))
    return false;
  std::string menor(texto);
  menor += std::string_view("20000101000000").substr(texto.size());
  // A month or day begun with a digit other than 0 is smallest with a 0 after it.
  if ((texto.size() == 5 || texto.size() == 7) && texto.back() != '0')
    menor[texto.size()] = '0';
  long long segundo = 0;
  return LeSegundo(menor, segundo);
}

// The same, of a second not before `desde`: begun as `desde`, it may end as it does; begun
// after it, it may end as any second.
bool IniciaSegundo(std::string_view texto, std::string_view desde) {
  const std::string_view inicio = desde.substr(0, texto.size());
  return IniciaSegundo(texto) && texto >= inicio;
}

// Whether a last line without its line break stops short of a line the program writes: its
// first second, cut or whole, then a blank and the beginning of a last second not before the
// first. What the program never begins so (a tab, a second blank, a return, a date no clock
// carries) is a hand's edit, whose seconds may have been stamped: it is read as a whole line. So
// is one whole second alone, as an editor saves a second typed in.
bool Cortada(std::string_view linha) {
  if (linha.size() <= kTamanhoSegundo)
    return IniciaSegundo(linha);
  const std::string_view primeiro = linha.substr(0, kTamanhoSegundo);
  long long segundo = 0;
  return linha[kTamanhoSegundo] == ' ' && LeSegundo(primeiro, segundo) &&
         (linha.size() == kTamanhoSegundo + 1 ||
          IniciaSegundo(linha.substr(kTamanhoSegundo + 1), primeiro));
}

// Calls `cada`(range, line) for each line read whole.
template <class F> TFim PorLinha(const std::string& texto, const std::string& arquivo, F&& cada) {
  std::size_t inicio = 0;
  TFim fimDoTexto = TFim::Quebra;
  while (inicio < texto.size()) {
    std::size_t fim = texto.find('\n', inicio);
    if (fim == std::string::npos)
      fim = texto.size();
    std::string_view linha(texto.data() + inicio, fim - inicio);
    inicio = fim + 1;
    if (fim == texto.size()) {
      if (Cortada(linha))
        return TFim::Cortado;
      fimDoTexto = TFim::SemQuebra;
    }
    if (!linha.empty() && linha.back() == '\r')
      linha.remove_suffix(1);
    if (linha.empty())
      continue;
    const std::size_t espaco = linha.find(' ');
    TFaixa f{};
    const bool lida = espaco == std::string_view::npos
                          ? LeSegundo(linha, f.Primeiro) && LeSegundo(linha, f.Ultimo)
                          : LeSegundo(linha.substr(0, espaco), f.Primeiro) &&
                                LeSegundo(linha.substr(espaco + 1), f.Ultimo);
    if (!lida || f.Ultimo < f.Primeiro)
      Danificado(arquivo, std::string(linha));
    cada(f, linha);
  }
  return fimDoTexto;
}

TConteudo LeFaixas(const std::string& texto, const std::string& arquivo) {
  TConteudo c;
  const TFim fim = PorLinha(texto, arquivo, [&c](const TFaixa& f, std::string_view) {
    c.Faixas.push_back(f);
    c.Anteriores.Anota(f);
    ++c.Linhas;
  });
  c.Cortado = fim == TFim::Cortado;
  c.SemQuebra = fim == TFim::SemQuebra;
  Une(c.Faixas);
  return c;
}

void Acrescenta(std::vector<TFaixa>& faixas, TFaixa nova) {
  faixas.push_back(nova);
  Une(faixas);
}

// Kept seconds are what stops a clock set back from repeating an identifier, so none is simply
// forgotten: past a thousand ranges, the oldest two become one range from the first second an
// identifier carries. A clock set back below the ranges kept one by one then gets a second just
// after that range: an old second, never one issued before, and no drag into the future, since
// a range joins it only after a thousand newer ones were taken (a clock would have to be ahead
// for a thousand runs to lift it past the present). A clock set back more than a day below its
// end is refused (see ConfereAlcance).
void Poda(std::vector<TFaixa>& faixas) {
  if (faixas.size() <= kMaximoFaixas)
    return;
  const std::size_t juntas = faixas.size() - kMaximoFaixas;
  faixas[juntas].Primeiro = kMenorSegundo;
  faixas.erase(faixas.begin(), faixas.begin() + static_cast<std::ptrdiff_t>(juntas));
}

// The first second from `minimo` on that no range holds; seconds before the first year an
// identifier carries count as held.
long long PrimeiroLivre(const std::vector<TFaixa>& faixas, long long minimo) {
  long long s = std::max(minimo, kMenorSegundo);
  for (const TFaixa& f : faixas)
    if (f.Primeiro <= s && s <= f.Ultimo)
      s = f.Ultimo + 1;
  return s;
}

std::string TextoDasFaixas(const std::vector<TFaixa>& faixas) {
  std::string texto;
  texto.reserve(faixas.size() * 30);
  for (const TFaixa& f : faixas)
    texto += TextoDoSegundo(f.Primeiro) + " " + TextoDoSegundo(f.Ultimo) + "\n";
  return texto;
}

// The ranges less the seconds of `tirar`; both in order and apart.
std::vector<TFaixa> Subtrai(const std::vector<TFaixa>& faixas, const std::vector<TFaixa>& tirar) {
  std::vector<TFaixa> restam;
  std::size_t t = 0;
  for (TFaixa f : faixas) {
    while (t < tirar.size() && tirar[t].Ultimo < f.Primeiro)
      ++t;
    for (std::size_t i = t; i < tirar.size() && tirar[i].Primeiro <= f.Ultimo; ++i) {
      if (tirar[i].Primeiro > f.Primeiro)
        restam.push_back({f.Primeiro, tirar[i].Primeiro - 1});
      f.Primeiro = std::max(f.Primeiro, tirar[i].Ultimo + 1);
    }
    if (f.Primeiro <= f.Ultimo)
      restam.push_back(f);
  }
  return restam;
}

// The file written whole: its ranges in order, the previous version's seconds on lines of their
// own so that they stay known. The range the oldest join into counts as the previous version's
// from then on, as a later read of it would take it.
std::string TextoDoArquivo(std::vector<TFaixa> faixas, TAnteriores anteriores) {
  if (faixas.size() > kMaximoFaixas) {
    Poda(faixas);
    anteriores.Anota(faixas.front());
  }
  std::erase_if(anteriores.Avulsos, [&anteriores](long long s) { return s <= anteriores.Ate; });
  std::vector<TFaixa> linhas = Subtrai(faixas, anteriores.Faixas());
  if (anteriores.Ate != 0)
    linhas.push_back({kMenorSegundo, anteriores.Ate});
  for (const long long s : anteriores.Avulsos)
    linhas.push_back({s, s});
  std::sort(linhas.begin(), linhas.end(),
            [](const TFaixa& a, const TFaixa& b) { return a.Primeiro < b.Primeiro; });
  return TextoDasFaixas(linhas);
}

// Lines added since the file was last written whole; past them, it is written whole again.
constexpr std::size_t kLinhasAcrescidas = 64;

// The file as bytes; nothing when it does not exist yet.
std::optional<std::string> LeArquivo(const TLocal& local, const std::string& arquivo) {
  const int fd = AbreComum(arquivo, O_RDONLY);
  if (fd < 0) {
    if (errno == ENOENT)
      return std::nullopt;
    Falha(local, arquivo, errno);
  }
  std::string texto;
  char bloco[8192];
  for (;;) {
    const ssize_t n = ::read(fd, bloco, sizeof bloco);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      const int erro = errno;
      ::close(fd);
      Falha(local, arquivo, erro);
    }
    if (n == 0)
      break;
    texto.append(bloco, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return texto;
}

// Every user of the installation reads and writes the files: they take the folder's
// permissions (read and write for whoever may read and write the folder) and its group, whatever
// the process's umask.
void Compartilha(int fd, const struct stat& pasta) {
  ::fchmod(fd, (pasta.st_mode & 0666) | S_IRUSR | S_IWUSR);
  if (!(pasta.st_mode & S_ISGID) && pasta.st_gid != ::getegid())
    ::fchown(fd, static_cast<uid_t>(-1), pasta.st_gid); // a group the user is not in stays his
}

// Whether `nome` is `marca` followed by the six characters mkstemp and mkdtemp add.
bool Aparte(std::string_view nome, std::string_view marca) {
  if (nome.size() < marca.size() + 6)
    return false;
  const std::string_view fim = nome.substr(nome.size() - 6);
  return std::all_of(fim.begin(), fim.end(), [](char c) { return std::isalnum(c & 0xff); }) &&
         nome.substr(0, nome.size() - 6).ends_with(marca);
}

// What a process stopped midway left of what it made aside: a folder or file of `pasta` whose
// name `sobra` recognises. Only those older than a minute go: a younger one may be another
// process's, being made now.
template <class F> void RemoveSobras(const std::string& pasta, mode_t tipo, F&& sobra) {
  DIR* d = ::opendir(pasta.c_str());
  if (!d)
    return;
  const std::time_t agora = std::time(nullptr);
  while (const dirent* entrada = ::readdir(d)) {
    struct stat st {};
    if (sobra(std::string_view(entrada->d_name)) &&
        ::fstatat(::dirfd(d), entrada->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        (st.st_mode & S_IFMT) == tipo && agora - st.st_mtime > 60)
      ::unlinkat(::dirfd(d), entrada->d_name, tipo == S_IFDIR ? AT_REMOVEDIR : 0);
  }
  ::closedir(d);
}

// The folder "identificadores", made when missing with the permissions and group of the folder
// that holds it (the user's data folder is its owner's only; a shared one is everyone's). Its
// state is read once a process: the files take its permissions.
const struct stat& PreparaPasta(TSegundosId& e, const TLocal& local, const std::string& arquivo) {
  if (const auto pronta = e.PastasProntas.find(local.Pasta); pronta != e.PastasProntas.end())
    return pronta->second;
  const std::string mae = local.Pasta.substr(0, local.Pasta.find_last_of('/'));
  struct stat st {};
  if (::stat(mae.c_str(), &st) != 0)
    Falha(local, arquivo, errno);
  if (!S_ISDIR(st.st_mode))
    Falha(local, arquivo, ENOTDIR);
  if (struct stat existe{}; ::stat(local.Pasta.c_str(), &existe) != 0) {
    if (errno != ENOENT)
      Falha(local, arquivo, errno);
    // Made aside and put in place whole, so that another user never finds it with its maker's
    // permissions only. No sticky bit: every user replaces the files that others wrote.
    std::string aparte = mae + "/.identificadores.XXXXXX";
    if (!::mkdtemp(aparte.data()))
      Falha(local, arquivo, errno);
    ::chmod(aparte.c_str(), local.Compartilhada ? (st.st_mode & 02777) | S_IRWXU : S_IRWXU);
    if (local.Compartilhada)
      ::chown(aparte.c_str(), static_cast<uid_t>(-1), st.st_gid);
    // Never over one another process put in place meanwhile: its lock file may be on the way.
    int posta =
        ::renameat2(AT_FDCWD, aparte.c_str(), AT_FDCWD, local.Pasta.c_str(), RENAME_NOREPLACE);
    if (posta != 0 && (errno == EINVAL || errno == ENOSYS)) // a share that cannot promise it
      posta = ::rename(aparte.c_str(), local.Pasta.c_str());
    if (posta != 0) {
      const int erro = errno;
      ::rmdir(aparte.c_str());
      if (erro != EEXIST && erro != ENOTEMPTY) // else another process made it first
        Falha(local, arquivo, erro);
    }
  }
  if (::stat(local.Pasta.c_str(), &st) != 0)
    Falha(local, arquivo, errno);
  RemoveSobras(mae, S_IFDIR, [](std::string_view nome) {
    constexpr std::string_view marca = ".identificadores.";
    return nome.size() == marca.size() + 6 && Aparte(nome, marca);
  });
  RemoveSobras(local.Pasta, S_IFREG, [](std::string_view nome) { return Aparte(nome, ".trava."); });
  return e.PastasProntas.emplace(local.Pasta, st).first->second;
}

// The number's lock file, opened (made when missing) for reading and writing. A missing one is
// made aside with the shared permissions and linked in place, so that another user starting at
// the same moment never finds it with its maker's permissions only.
int AbreTrava(const TLocal& local, const std::string& arquivo, const struct stat& pasta) {
  const std::string trava = arquivo + ".trava";
  for (int tentativa = 0; tentativa < 5; ++tentativa) {
    int fd = AbreComum(trava, O_RDWR);
    if (fd >= 0)
      return fd;
    if (errno != ENOENT)
      Falha(local, trava, errno);
    std::string aparte = trava + ".XXXXXX";
    fd = ::mkostemp(aparte.data(), O_CLOEXEC);
    if (fd < 0)
      Falha(local, trava, errno);
    Compartilha(fd, pasta);
    const bool posta = ::link(aparte.c_str(), trava.c_str()) == 0;
    const int erro = errno;
    ::unlink(aparte.c_str());
    if (posta)
      return fd;
    ::close(fd);
    if (erro == EEXIST)
      continue; // another process put its own in place: that one is opened
    // A folder without links (some network shares): made in place, as well as it can be.
    fd = AbreComum(trava, O_RDWR | O_CREAT, S_IRUSR | S_IWUSR);
    if (fd < 0)
      Falha(local, trava, errno);
    Compartilha(fd, pasta);
    return fd;
  }
  Falha(local, trava, EEXIST);
}

// The tables' kind of lock, held for one read and replace of the number's file.
class TTrava {
public:
  TTrava(int fd, const std::string& arquivo) : FFd(fd) {
    bool tomada = false;
    try {
      tomada = platform::DbfLockWaiting(FFd, platform::kDbfWriteLockOffset, kEsperaTrava);
    } catch (const platform::EDbfError& erro) {
      throw EZEVeeSocialException("Não foi possível reservar o controle dos identificadores de "
                                  "eventos em " +
                                  arquivo + " (" + erro.what() +
                                  "). Nenhum evento foi gerado: gere os eventos de novo.");
    }
    if (!tomada)
      throw EZEVeeSocialException(
          "O controle dos identificadores de eventos em " + arquivo +
          " ficou reservado por outro processo. Nenhum evento foi gerado: gere os eventos de "
          "novo.");
  }
  ~TTrava() {
    try {
      platform::DbfUnlock(FFd, platform::kDbfWriteLockOffset);
    } catch (...) {
      // The lock goes with the file when it is closed.
    }
  }
  TTrava(const TTrava&) = delete;
  TTrava& operator=(const TTrava&) = delete;

private:
  int FFd;
};

// Replaces the file in one step, its bytes on disk first, so that a crash leaves the old ranges
// or the new ones, never half.
void Grava(const TLocal& local, const std::string& arquivo, const struct stat& pasta,
           const std::string& texto) {
  // Only the holder of the lock writes it, so one name serves; a killed writer's is replaced.
  const std::string novo = arquivo + ".novo";
  const int abre = O_WRONLY | O_CREAT | O_EXCL;
  int fd = AbreComum(novo, abre, S_IRUSR | S_IWUSR);
  if (fd < 0 && errno == EEXIST) {
    if (::unlink(novo.c_str()) == 0)
      fd = AbreComum(novo, abre, S_IRUSR | S_IWUSR);
    else if (errno == EISDIR)
      NaoComum(novo, S_IFDIR);
  }
  if (fd < 0)
    Falha(local, arquivo, errno);
  Compartilha(fd, pasta);
  const bool gravado =
      platform::WriteAllAt(fd, texto.data(), texto.size(), 0) && ::fdatasync(fd) == 0;
  const int erro = gravado ? 0 : (errno == 0 ? ENOSPC : errno);
  ::close(fd);
  if (!gravado || ::rename(novo.c_str(), arquivo.c_str()) != 0) {
    const int motivo = gravado ? errno : erro;
    ::unlink(novo.c_str());
    Falha(local, arquivo, motivo);
  }
}

// 0, or the error that kept `texto` from being added whole at the end of `fd`, which is then cut
// back to its length before: the writer holds the lock, so no one else added to it meanwhile.
int AcrescentaOuDesfaz(int fd, const std::string& texto, struct stat& antes) {
  if (::fstat(fd, &antes) != 0)
    return errno;
  ssize_t n = 0;
  do
    n = ::write(fd, texto.data(), texto.size());
  while (n < 0 && errno == EINTR);
  if (n == static_cast<ssize_t>(texto.size()))
    return 0;
  // A file's write stops short when the disk or the user's quota runs out.
  const int erro = n < 0 ? errno : ENOSPC;
  // Should the cut fail as well, what the write left ends in a beginning of a line, which
  // counts for nothing.
  [[maybe_unused]] const int cortado = ::ftruncate(fd, antes.st_size);
  return erro;
}

// Adds lines at the end of the file: a block costs no more than that. False when this user may
// not write the file itself (another's, made before its folder was shared): it is then replaced.
bool AcrescentaLinhas(const TLocal& local, const std::string& arquivo, const std::string& texto) {
  const int fd = AbreComum(arquivo, O_WRONLY | O_APPEND);
  if (fd < 0 && (errno == EACCES || errno == EPERM))
    return false;
  if (fd < 0)
    Falha(local, arquivo, errno);
  struct stat antes {};
  int erro = AcrescentaOuDesfaz(fd, texto, antes);
  // A network share may tell of a full disk only when the file is closed: what it kept of the
  // lines is cut back as well.
  if (::close(fd) != 0 && errno != EINTR && erro == 0) {
    erro = errno;
    [[maybe_unused]] const int cortado = ::truncate(arquivo.c_str(), antes.st_size);
  }
  if (erro != 0)
    Falha(local, arquivo, erro);
  return true;
}

// 0, or the error that kept the file's bytes or its folder's entries from reaching the disk.
int Sincroniza(const std::string& arquivo) {
  const int fd = ::open(arquivo.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0)
    return errno;
  int erro = ::fdatasync(fd) == 0 ? 0 : errno;
  ::close(fd);
  const std::string pasta = arquivo.substr(0, arquivo.find_last_of('/'));
  const int fdPasta = ::open(pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fdPasta < 0)
    return erro ? erro : errno;
  if (::fsync(fdPasta) != 0 && errno != EINVAL && erro == 0)
    erro = errno;
  ::close(fdPasta);
  return erro;
}

// The newest second the previous version took for the number, from the user's data folder:
// every second up to it may have been stamped, in order, so all of them count as taken; one
// ahead of the clock was stamped by a clock set ahead, and counts alone. Once the shared file
// holds them on disk, the user's file is set aside.
struct TAnterior {
  std::string Arquivo;
  long long Ultimo = 0; // 0: none
};

TAnterior LeAnterior(const TSegundosId& e, const std::string& numero) {
  TAnterior a;
  if (!e.Compartilhada || e.PastaDoUsuario.empty())
    return a;
  a.Arquivo =
      platform::IncludeTrailingPathDelimiter(e.PastaDoUsuario) + "identificadores/" + numero;
  const TLocal local{a.Arquivo.substr(0, a.Arquivo.find_last_of('/')), false};
  if (const std::optional<std::string> texto = LeArquivo(local, a.Arquivo))
    for (const TFaixa& f : LeFaixas(*texto, a.Arquivo).Faixas)
      a.Ultimo = std::max(a.Ultimo, f.Ultimo);
  return a;
}

// The range the first free second lies just past: when it runs more than a day past the clock,
// identifiers would be stamped there. No clock wrote it: its line is named (a range of the
// previous version's file only when no line of the file reaches that far). A range wholly ahead
// of the clock that no identifier reaches yet is left alone.
void ConfereAlcance(const std::vector<TFaixa>& faixas, long long relogio, long long livre,
                    const std::string& texto, const std::string& arquivo,
                    const TAnterior& anterior) {
  const long long limite = relogio + kSegundosPorDia;
  if (livre - 1 <= limite)
    return;
  const auto f = std::find_if(faixas.begin(), faixas.end(), [livre](const TFaixa& f) {
    return f.Primeiro <= livre - 1 && livre - 1 <= f.Ultimo;
  });
  if (f == faixas.end())
    return;
  const TFaixa alem = *f;
  const std::string t = TextoDoSegundo(relogio);
  const std::string motivo = "vai além de um dia depois da data e hora do computador, " +
                             t.substr(6, 2) + "/" + t.substr(4, 2) + "/" + t.substr(0, 4) + " " +
                             t.substr(8, 2) + ":" + t.substr(10, 2) + ":" + t.substr(12, 2);
  PorLinha(texto, arquivo, [&](const TFaixa& l, std::string_view linha) {
    if (l.Primeiro >= alem.Primeiro && l.Primeiro <= alem.Ultimo && l.Ultimo > limite)
      Danificado(arquivo, std::string(linha), motivo);
  });
  Danificado(anterior.Arquivo, TextoDoSegundo(anterior.Ultimo), motivo);
}

// Under the lock, from `minimo` on (every second from the clock's to it is known taken): when
// the first free second lies past a block the process holds, only seconds others took lie
// between, and that block now knows it (nothing is returned); else the first free second and
// the free ones after it, up to a block, are taken and recorded.
std::optional<TFaixa> Reserva(TSegundosId& e, const TLocal& local, const std::string& numero,
                              TProprios& p, long long relogio, long long minimo) {
  const std::string arquivo = local.Arquivo(numero);
  const struct stat& pasta = PreparaPasta(e, local, arquivo);
  const TAnterior anterior = p.AnteriorHonrado ? TAnterior{} : LeAnterior(e, numero);
  if (p.Trava < 0)
    p.Trava = AbreTrava(local, arquivo, pasta);
  TFaixa bloco{};
  {
    const TTrava trava(p.Trava, arquivo);
    const std::optional<std::string> texto = LeArquivo(local, arquivo);
    const TConteudo lido = texto ? LeFaixas(*texto, arquivo) : TConteudo{};
    if (texto && lido.Linhas == 0)
      Danificado(arquivo, "");
    std::vector<TFaixa> faixas = lido.Faixas;
    TAnteriores anteriores = lido.Anteriores;
    std::string novas;
    if (anterior.Ultimo != 0) {
      const TFaixa f{anterior.Ultimo <= relogio ? kMenorSegundo : anterior.Ultimo, anterior.Ultimo};
      Acrescenta(faixas, f);
      anteriores.Anota(f);
      novas += TextoDasFaixas({f});
    }
    bloco.Primeiro = PrimeiroLivre(faixas, minimo);
    ConfereAlcance(faixas, relogio, bloco.Primeiro, texto ? *texto : std::string(), arquivo,
                   anterior);
    if (anterior.Ultimo == 0) {
      const auto proprio = std::find_if(p.Blocos.begin(), p.Blocos.end(),
                                        [minimo](const TBloco& b) { return b.Primeiro >= minimo; });
      if (proprio != p.Blocos.end() && proprio->Primeiro < bloco.Primeiro) {
        proprio->Desde = std::min(proprio->Desde, minimo);
        return std::nullopt;
      }
    }
    if (bloco.Primeiro > kMaiorSegundo)
      throw EZEVeeSocialException(
          "Não há data e hora livre para o identificador do evento até o fim de " +
          std::to_string(kUltimoAno) + " (arquivo " + arquivo +
          "). Nenhum evento foi gerado: confira a data e a hora do computador.");
    // Blocks end at the end of a minute and are recorded from the start of the clock's, so a
    // run's blocks join into one range: the file grows by a range a run, not a range a block.
    bloco.Ultimo = std::min((bloco.Primeiro + kBloco) / 60 * 60 + 59, kMaiorSegundo);
    for (const TFaixa& f : faixas)
      if (f.Primeiro > bloco.Primeiro)
        bloco.Ultimo = std::min(bloco.Ultimo, f.Primeiro - 1);
    const TFaixa registrada{std::max(minimo / 60 * 60, kMenorSegundo), bloco.Ultimo};
    Acrescenta(faixas, registrada);
    novas += TextoDasFaixas({registrada});
    // Added after a last line without its break, the first new line would run on into it: a
    // whole one is ended first; a cut one goes, with the file written whole.
    if (lido.SemQuebra)
      novas.insert(0, "\n");
    const bool inteiro = !texto || lido.Cortado || faixas.size() > kMaximoFaixas ||
                         lido.Linhas >= faixas.size() + kLinhasAcrescidas;
    if (inteiro || !AcrescentaLinhas(local, arquivo, novas))
      Grava(local, arquivo, pasta, TextoDoArquivo(faixas, anteriores));
  }
  e.Alterados.insert(arquivo);
  if (!p.AnteriorHonrado && anterior.Ultimo != 0 && Sincroniza(arquivo) == 0)
    ::rename(anterior.Arquivo.c_str(), (anterior.Arquivo + ".transferido").c_str());
  p.AnteriorHonrado = true;
  return bloco;
}

void FechaTravas(TSegundosId& e) {
  for (auto& [numero, p] : e.Proprios)
    if (p.Trava >= 0)
      ::close(p.Trava);
  e.Proprios.clear();
}

// A child process shares its parent's memory, and must not stamp the parent's seconds: it
// starts afresh.
void NovoProcesso(TSegundosId& e) {
  const pid_t atual = ::getpid();
  if (e.Processo == atual)
    return;
  // Its copies of the lock files share the parent's locks: it opens its own.
  FechaTravas(e);
  e.Processo = atual;
}

TLocal LocalDosArquivos(TSegundosId& e) {
  // The user's data folder is looked for once: events are many.
  if (e.Pasta.empty() && e.PastaPadrao.empty())
    e.PastaPadrao = platform::PastaDoUsuario("XDG_DATA_HOME", ".local/share") + "identificadores";
  if (e.Pasta.empty())
    return {e.PastaPadrao, false};
  return {platform::IncludeTrailingPathDelimiter(e.Pasta) + "identificadores", e.Compartilhada};
}

// A process done with the folder gives back the seconds of its blocks after the newest it
// stamped: short runs one after another (the payroll product starts the program once a record)
// would otherwise each push the next one's identifiers a block further ahead of the clock. Only
// the process that took them gives them back (a forked child holds a copy of its parent's), and
// a failure keeps them taken. None of the previous version's goes back: another process may have
// moved them in over the block meanwhile.
void DevolveNaoUsados(TSegundosId& e) {
  if (e.Processo != ::getpid())
    return;
  const TLocal local = LocalDosArquivos(e);
  const auto pasta = e.PastasProntas.find(local.Pasta);
  if (pasta == e.PastasProntas.end())
    return;
  for (auto& [numero, p] : e.Proprios) {
    std::vector<TFaixa> livres;
    for (const TBloco& b : p.Blocos)
      if (b.Ultimo > p.UltimoCarimbado)
        livres.push_back({std::max(b.Primeiro, p.UltimoCarimbado + 1), b.Ultimo});
    if (livres.empty() || p.Trava < 0)
      continue;
    Une(livres);
    const std::string arquivo = local.Arquivo(numero);
    try {
      const TTrava trava(p.Trava, arquivo);
      const std::optional<std::string> texto = LeArquivo(local, arquivo);
      if (!texto)
        continue;
      const TConteudo lido = LeFaixas(*texto, arquivo);
      std::vector<TFaixa> faixas = Subtrai(lido.Faixas, Subtrai(livres, lido.Anteriores.Faixas()));
      if (faixas.empty())
        continue; // a file with no line reads as damaged
      Grava(local, arquivo, pasta->second, TextoDoArquivo(std::move(faixas), lido.Anteriores));
      e.Alterados.insert(arquivo);
    } catch (const std::exception&) {
    }
    p.Blocos.clear();
  }
}

// At a normal end the folder in use gives back what its blocks left unused too; never waiting
// on a thread that is stamping.
void AoSair() {
  TSegundosId& e = Estado();
  const std::unique_lock<std::mutex> trava(e.Trava, std::try_to_lock);
  if (!trava.owns_lock())
    return;
  DevolveNaoUsados(e);
  for (const std::string& arquivo : e.Alterados)
    Sincroniza(arquivo);
}

void Define(const std::string& pasta, const std::string& pastaDoUsuario, bool compartilhada,
            const void* dono) {
  TSegundosId& e = Estado();
  const std::lock_guard<std::mutex> trava(e.Trava);
  DevolveNaoUsados(e);
  e.Pasta = pasta;
  e.PastaDoUsuario = pastaDoUsuario;
  e.Compartilhada = compartilhada && !pasta.empty();
  e.Dono = pasta.empty() ? nullptr : dono;
  // Seconds taken in another folder's files are not this one's; what was written there goes to
  // disk now, as far as it can (a test's folder may be gone).
  FechaTravas(e);
  for (const std::string& arquivo : e.Alterados)
    Sincroniza(arquivo);
  e.Alterados.clear();
  e.PastasProntas.clear();
}

} // namespace

void DefinePastaSegundosId(const std::string& pasta, const void* dono) {
  Define(pasta, "", false, dono);
}

void DefinePastaCompartilhadaSegundosId(const std::string& compartilhada,
                                        const std::string& pastaDoUsuario, const void* dono) {
  Define(compartilhada, pastaDoUsuario, true, dono);
}

void LiberaPastaSegundosId(const void* dono) {
  {
    TSegundosId& e = Estado();
    const std::lock_guard<std::mutex> trava(e.Trava);
    if (e.Dono != dono)
      return;
  }
  Define("", "", false, nullptr);
}

platform::TDateTime SegundoDoIdentificador(const std::string& numero, int sequencia,
                                           platform::TDateTime agora) {
  TSegundosId& e = Estado();
  const std::lock_guard<std::mutex> trava(e.Trava);
  [[maybe_unused]] static const bool aoSair = std::atexit(AoSair) == 0;
  NovoProcesso(e);
  TProprios& p = e.Proprios[numero];
  const long long relogio = SegundoDe(agora);
  // Seconds the clock has passed are never stamped again.
  while (!p.Blocos.empty() && p.Blocos.front().Ultimo < relogio)
    p.Blocos.erase(p.Blocos.begin());
  p.Carimbados.erase(p.Carimbados.begin(), p.Carimbados.lower_bound(relogio));
  for (;;) {
    // Every second from the clock's to `conhecido` is known taken: a block knows every second
    // from its `Desde` to its end taken, and a taken second stays taken. The blocks need not
    // start at the clock: after a clock set back, a block taken later may know the seconds up
    // to one taken earlier.
    long long conhecido = relogio;
    for (bool estendido = true; estendido;) {
      estendido = false;
      for (const TBloco& b : p.Blocos)
        if (b.Desde <= conhecido && b.Ultimo >= conhecido) {
          conhecido = b.Ultimo + 1;
          estendido = true;
        }
    }
    // There, the process's own seconds are the next free ones, in order.
    for (TBloco& b : p.Blocos) {
      if (b.Primeiro >= conhecido)
        break;
      b.Primeiro = std::max(b.Primeiro, relogio);
      for (long long s = b.Primeiro; s <= b.Ultimo; ++s)
        if (p.Carimbados[s].insert(sequencia).second) {
          p.UltimoCarimbado = std::max(p.UltimoCarimbado, s);
          return DataDoSegundo(s);
        }
    }
    // Past it, the file decides.
    if (const std::optional<TFaixa> faixa =
            Reserva(e, LocalDosArquivos(e), numero, p, relogio, conhecido)) {
      const TBloco bloco{conhecido, faixa->Primeiro, faixa->Ultimo};
      p.Blocos.insert(std::upper_bound(
                          p.Blocos.begin(), p.Blocos.end(), bloco,
                          [](const TBloco& a, const TBloco& b) { return a.Primeiro < b.Primeiro; }),
                      bloco);
    }
  }
}

void GravaSegundosId() {
  TSegundosId& e = Estado();
  const std::lock_guard<std::mutex> trava(e.Trava);
  for (auto it = e.Alterados.begin(); it != e.Alterados.end();) {
    if (const int erro = Sincroniza(*it))
      Falha({it->substr(0, it->find_last_of('/')), e.Compartilhada}, *it, erro);
    it = e.Alterados.erase(it);
  }
}
