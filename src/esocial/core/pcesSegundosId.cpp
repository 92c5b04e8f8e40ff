// Seconds are taken whole and recorded before any identifier is stamped with them: a file per
// employer number holds the newest second any process took, under an advisory lock. A process
// stamps its own seconds freely, so the file is written once per second taken, not per event.

#include "esocial/core/pcesSegundosId.h"

#include "esocial/core/pcesComponente.h"
#include "platform/AppPath.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr long long kSegundosPorDia = 86400;
constexpr std::size_t kTamanhoSegundo = 14; // yyyymmddhhnnss

struct TSegundoProprio {
  long long Segundo;
  std::set<int> Sequencias;
};

// One employer number's file and the seconds this process took for it, oldest first.
struct TControle {
  int Fd = -1;
  std::vector<TSegundoProprio> Proprios;
};

struct TSegundosId {
  std::mutex Trava;
  std::string Pasta;
  std::string PastaPadrao; // in the user's data folder, once found
  const void* Dono = nullptr;
  pid_t Processo = 0;
  std::map<std::string, TControle> Controles; // by file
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

std::string TextoDoSegundo(long long s) {
  const platform::TDateTime t = DataDoSegundo(s);
  const platform::DateParts d = platform::DecodeDate(t);
  const platform::TimeParts h = platform::DecodeTime(t);
  char texto[32];
  std::snprintf(texto, sizeof texto, "%04d%02d%02d%02d%02d%02d\n", d.year, d.month, d.day, h.hour,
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

[[noreturn]] void Falha(const std::string& arquivo, int erro) {
  throw EZEVeeSocialException(
      "Não foi possível gravar o controle dos identificadores de eventos em " + arquivo + " (" +
      Motivo(erro) +
      "). Nenhum evento foi gerado: libere a gravação na pasta de dados do usuário e gere "
      "os eventos de novo.");
}

// The newest second of the file's text; 0 for a new file.
long long SegundoDoTexto(const std::string& texto, const std::string& arquivo) {
  if (texto.empty())
    return 0;
  int p[6] = {};
  platform::TDateTime data = 0, hora = 0;
  const bool lido = texto.size() >= kTamanhoSegundo &&
                    std::sscanf(texto.c_str(), "%4d%2d%2d%2d%2d%2d", &p[0], &p[1], &p[2], &p[3],
                                &p[4], &p[5]) == 6 &&
                    std::all_of(texto.begin(), texto.begin() + kTamanhoSegundo,
                                [](char c) { return c >= '0' && c <= '9'; }) &&
                    platform::TryEncodeDate(p[0], p[1], p[2], data) &&
                    platform::TryEncodeTime(p[3], p[4], p[5], 0, hora);
  if (!lido)
    throw EZEVeeSocialException(
        "O arquivo " + arquivo +
        ", que guarda o último segundo usado nos identificadores de eventos deste empregador, "
        "está danificado. Nenhum evento foi gerado: confira a data e a hora do computador e "
        "apague o arquivo para gerar os eventos de novo.");
  return SegundoDe(data + hora);
}

// The folder is made as the user's data folder is, when missing: readable by its owner only.
void CriaPasta(const std::string& pasta, const std::string& arquivo) {
  if (::mkdir(pasta.c_str(), S_IRWXU) == 0 || errno == EEXIST)
    return;
  const std::size_t barra = pasta.find_last_of('/');
  if (errno != ENOENT || barra == std::string::npos || barra == 0)
    Falha(arquivo, errno);
  CriaPasta(pasta.substr(0, barra), arquivo);
  if (::mkdir(pasta.c_str(), S_IRWXU) != 0 && errno != EEXIST)
    Falha(arquivo, errno);
}

void Abre(TControle& c, const std::string& pasta, const std::string& arquivo) {
  CriaPasta(pasta, arquivo);
  c.Fd = ::open(arquivo.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
  if (c.Fd < 0)
    Falha(arquivo, errno);
}

void Fecha(TControle& c) {
  if (c.Fd >= 0)
    ::close(c.Fd);
  c.Fd = -1;
}

class TTravaArquivo {
public:
  explicit TTravaArquivo(int fd) : FFd(fd) {
    while (::flock(FFd, LOCK_EX) != 0)
      if (errno != EINTR)
        throw EZEVeeSocialException("Não foi possível reservar o controle dos identificadores "
                                    "de eventos (erro " +
                                    std::to_string(errno) + " do sistema).");
  }
  ~TTravaArquivo() { ::flock(FFd, LOCK_UN); }
  TTravaArquivo(const TTravaArquivo&) = delete;
  TTravaArquivo& operator=(const TTravaArquivo&) = delete;

private:
  int FFd;
};

// Takes the first second from `minimo` on that follows every second recorded in the file,
// and records it.
long long Reserva(TControle& c, const std::string& pasta, const std::string& arquivo,
                  long long minimo) {
  for (;;) {
    if (c.Fd < 0)
      Abre(c, pasta, arquivo);
    const TTravaArquivo trava(c.Fd);
    // A file removed while it was open is no longer the one the others lock.
    struct stat st {};
    if (::fstat(c.Fd, &st) != 0 || st.st_nlink == 0) {
      Fecha(c);
      continue;
    }
    char lido[64];
    const ssize_t n = ::pread(c.Fd, lido, sizeof lido - 1, 0);
    if (n < 0)
      Falha(arquivo, errno);
    const long long segundo = std::max(
        minimo, SegundoDoTexto(std::string(lido, static_cast<std::size_t>(n)), arquivo) + 1);
    const std::string texto = TextoDoSegundo(segundo);
    if (::pwrite(c.Fd, texto.data(), texto.size(), 0) != static_cast<ssize_t>(texto.size()))
      Falha(arquivo, errno == 0 ? ENOSPC : errno);
    // Every text has the same length: only a file of another length needs cutting.
    if (st.st_size > static_cast<off_t>(texto.size()) &&
        ::ftruncate(c.Fd, static_cast<off_t>(texto.size())) != 0)
      Falha(arquivo, errno);
    return segundo;
  }
}

// A child process shares its parent's open files and their locks, and must not stamp the
// parent's seconds: it starts afresh.
void NovoProcesso(TSegundosId& e) {
  const pid_t atual = ::getpid();
  if (e.Processo == atual)
    return;
  for (auto& [arquivo, c] : e.Controles)
    Fecha(c);
  e.Controles.clear();
  e.Processo = atual;
}

// The user's data folder is looked for once: events are many.
std::string PastaDosArquivos(TSegundosId& e) {
  if (e.Pasta.empty() && e.PastaPadrao.empty())
    e.PastaPadrao = platform::PastaDoUsuario("XDG_DATA_HOME", ".local/share") + "identificadores";
  return e.Pasta.empty() ? e.PastaPadrao
                         : platform::IncludeTrailingPathDelimiter(e.Pasta) + "identificadores";
}

} // namespace

void DefinePastaSegundosId(const std::string& pasta, const void* dono) {
  TSegundosId& e = Estado();
  const std::lock_guard<std::mutex> trava(e.Trava);
  e.Pasta = pasta;
  e.Dono = pasta.empty() ? nullptr : dono;
}

void LiberaPastaSegundosId(const void* dono) {
  TSegundosId& e = Estado();
  const std::lock_guard<std::mutex> trava(e.Trava);
  if (e.Dono != dono)
    return;
  e.Pasta.clear();
  e.Dono = nullptr;
}

platform::TDateTime SegundoDoIdentificador(const std::string& numero, int sequencia,
                                           platform::TDateTime agora) {
  TSegundosId& e = Estado();
  const std::lock_guard<std::mutex> trava(e.Trava);
  NovoProcesso(e);
  const std::string pasta = PastaDosArquivos(e);
  const std::string arquivo = pasta + "/" + numero;
  TControle& c = e.Controles[arquivo];
  const long long relogio = SegundoDe(agora);
  // Seconds the clock has passed are never stamped again.
  std::erase_if(c.Proprios, [&](const TSegundoProprio& p) { return p.Segundo < relogio; });
  for (TSegundoProprio& p : c.Proprios)
    if (p.Sequencias.insert(sequencia).second)
      return DataDoSegundo(p.Segundo);
  const long long minimo =
      c.Proprios.empty() ? relogio : std::max(relogio, c.Proprios.back().Segundo + 1);
  const long long segundo = Reserva(c, pasta, arquivo, minimo);
  c.Proprios.push_back({segundo, {sequencia}});
  return DataDoSegundo(segundo);
}

void GravaSegundosId() {
  TSegundosId& e = Estado();
  const std::lock_guard<std::mutex> trava(e.Trava);
  NovoProcesso(e);
  for (auto& [arquivo, c] : e.Controles)
    if (c.Fd >= 0 && ::fdatasync(c.Fd) != 0)
      Falha(arquivo, errno);
}
