/*
 * Carries out the file operations of the move through Linux system calls and turns each failure
 * into a Chyba with the system's code and text. Functions return either a value or an error and
 * throw none of their own for a failed call. Descriptors, directory handles and buffers belong to
 * local owners, so early returns release them. Written contents are forced to the disk before
 * success is reported, while the folder entries need a separate uloz_slozku.
 */
#include "installation/soubory.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace installation {

Chyba chyba_os(int kod) {
  char buf[256];
  // This is the GNU strerror_r, which returns the text and may leave buf unused, so the returned
  // pointer is the one to read.
  const char* text = strerror_r(kod, buf, sizeof buf);
  return Chyba{kod, std::string(text) + " (os error " + std::to_string(kod) + ")"};
}

// Code 0 marks an error that did not come from the system, so it can't match a test such as kod ==
// ENOENT.
Chyba chyba_popis(std::string popis) { return Chyba{0, std::move(popis)}; }

namespace {

constexpr std::size_t kBlok = 1024 * 1024;

// Reads errno, so the system call has to be the argument itself, with nothing in between that
// could change it.
Krok podle(int navrat) {
  if (navrat == 0) return std::nullopt;
  return chyba_os(errno);
}

class Deskriptor {
 public:
  explicit Deskriptor(int fd) : fd_(fd) {}
  ~Deskriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Deskriptor(const Deskriptor&) = delete;
  Deskriptor& operator=(const Deskriptor&) = delete;
  int get() const { return fd_; }
  // Closes now and reports the failure (a close can be the first to see a failed write).
  Krok zavri() {
    int fd = fd_;
    // Cleared before the close so that the destructor doesn't close the number again. Linux frees
    // the descriptor even when close reports an error, and another thread may already have been
    // given the same number.
    fd_ = -1;
    return podle(::close(fd));
  }

 private:
  int fd_;
};

// write may take less than it was offered. If it takes 300 of 1000 bytes, the loop goes on with
// the remaining 700 from the moved pointer.
Krok zapis_vse(int fd, const char* data, std::size_t delka) {
  while (delka > 0) {
    ssize_t n = ::write(fd, data, delka);
    if (n < 0) {
      if (errno == EINTR) continue;
      return chyba_os(errno);
    }
    data += n;
    delka -= static_cast<std::size_t>(n);
  }
  return std::nullopt;
}

Druh druh_z(mode_t mode) {
  if (S_ISDIR(mode)) return Druh::slozka;
  if (S_ISLNK(mode)) return Druh::odkaz;
  if (S_ISREG(mode)) return Druh::soubor;
  return Druh::jine;
}

}  // namespace

Vysledek<StavCesty> SystemoveSoubory::stav(const fs::path& cesta, bool pres_odkazy) {
  struct stat st {};
  // With links followed, a broken link gives an error. Without, it is reported as Druh::odkaz.
  int r = pres_odkazy ? ::stat(cesta.c_str(), &st) : ::lstat(cesta.c_str(), &st);
  if (r != 0) return chyba_os(errno);
  return StavCesty{druh_z(st.st_mode), static_cast<std::uintmax_t>(st.st_size)};
}

Vysledek<std::vector<PolozkaVypisu>> SystemoveSoubory::vypis(const fs::path& slozka) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(slozka.c_str()), ::closedir);
  if (!dir) return chyba_os(errno);
  std::vector<PolozkaVypisu> polozky;
  for (;;) {
    // readdir returns null both at the end and on an error, and only errno tells them apart, so it
    // has to be zero before each call.
    errno = 0;
    dirent* d = ::readdir(dir.get());
    if (!d) {
      // A failure partway is added as a last entry with an empty name, after the names already
      // read. Callers have to look at chyba before using jmeno.
      if (errno != 0) polozky.push_back({fs::path(), chyba_os(errno)});
      break;
    }
    if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
    polozky.push_back({fs::path(d->d_name), std::nullopt});
  }
  return polozky;
}

Vysledek<std::string> SystemoveSoubory::precti(const fs::path& soubor) {
  Deskriptor fd(::open(soubor.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return chyba_os(errno);
  std::string obsah;
  std::unique_ptr<char[]> buf(new char[64 * 1024]);
  for (;;) {
    ssize_t n = ::read(fd.get(), buf.get(), 64 * 1024);
    if (n < 0) {
      if (errno == EINTR) continue;
      return chyba_os(errno);
    }
    if (n == 0) break;
    obsah.append(buf.get(), static_cast<std::size_t>(n));
  }
  return obsah;
}

Vysledek<fs::path> SystemoveSoubory::kanonicka(const fs::path& cesta) {
  // realpath allocates the result with malloc, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void*)> r(::realpath(cesta.c_str(), nullptr), std::free);
  if (!r) return chyba_os(errno);
  return fs::path(r.get());
}

Krok SystemoveSoubory::prejmenuj(const fs::path& z, const fs::path& na) {
  struct stat st {};
  if (::lstat(z.c_str(), &st) != 0) return chyba_os(errno);
  if (S_ISDIR(st.st_mode)) {
    // rename(2) would silently replace an empty destination folder.
    if (::renameat2(AT_FDCWD, z.c_str(), AT_FDCWD, na.c_str(), RENAME_NOREPLACE) == 0) return std::nullopt;
    // These two codes mean that the kernel or the file system lacks the flag. Then the destination
    // is checked by hand and the plain rename below does the work.
    if (errno != EINVAL && errno != ENOSYS) return chyba_os(errno);
    struct stat cil {};
    if (::lstat(na.c_str(), &cil) == 0) return chyba_os(EEXIST);
  }
  // For anything but a folder this replaces an existing destination file in one step, which
  // spoj_protokoly and the staging copies rely on.
  return podle(::rename(z.c_str(), na.c_str()));
}

Krok SystemoveSoubory::smaz_soubor(const fs::path& cesta) { return podle(::unlink(cesta.c_str())); }

Krok SystemoveSoubory::smaz_prazdnou_slozku(const fs::path& cesta) { return podle(::rmdir(cesta.c_str())); }

Krok SystemoveSoubory::smaz_vse(const fs::path& cesta) {
  struct stat st {};
  if (::lstat(cesta.c_str(), &st) != 0) return chyba_os(errno);
  // A link to a folder is not a folder to lstat, so the link itself is unlinked.
  if (!S_ISDIR(st.st_mode)) return podle(::unlink(cesta.c_str()));
  std::error_code ec;
  fs::remove_all(cesta, ec);  // never follows links
  if (ec) return chyba_os(ec.value());
  return std::nullopt;
}

Krok SystemoveSoubory::vytvor_slozky(const fs::path& cesta) {
  std::error_code ec;
  fs::create_directories(cesta, ec);
  // A folder that already exists is no error, so copying into a partly filled tree can go on.
  if (ec) return chyba_os(ec.value());
  return std::nullopt;
}

Krok SystemoveSoubory::zapis(const fs::path& soubor, const std::string& obsah) {
  // O_NOFOLLOW makes the open fail when the last part of the path is a link, so a link's target is
  // not overwritten.
  Deskriptor fd(::open(soubor.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644));
  if (fd.get() < 0) return chyba_os(errno);
  if (auto e = zapis_vse(fd.get(), obsah.data(), obsah.size())) return e;
  if (::fsync(fd.get()) != 0) return chyba_os(errno);
  return fd.zavri();
}

Vysledek<KopieObsahu> SystemoveSoubory::zkopiruj_obsah(const fs::path& zdroj, const fs::path& pripravny) {
  // A write lock needs a writable descriptor; a read-only file still gets a read lock, which at
  // least keeps writers out.
  bool jen_cteni = false;
  // O_NONBLOCK keeps the open from waiting on a pipe or a device, which the regular-file check
  // below then turns down.
  int fd_zdroje = ::open(zdroj.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd_zdroje < 0 && (errno == EACCES || errno == EROFS || errno == EPERM || errno == ETXTBSY)) {
    jen_cteni = true;
    fd_zdroje = ::open(zdroj.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  }
  Deskriptor vstup(fd_zdroje);
  if (vstup.get() < 0) return chyba_os(errno);
  struct stat st {};
  if (::fstat(vstup.get(), &st) != 0) return chyba_os(errno);
  if (!S_ISREG(st.st_mode)) return chyba_os(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  struct flock zamek {};
  zamek.l_type = jen_cteni ? F_RDLCK : F_WRLCK;
  zamek.l_whence = SEEK_SET;
  // The lock belongs to this open file and holds until vstup is closed, so it covers the whole
  // copy. A zero length reaches to the end of the file however far it grows. The call doesn't
  // wait, and it also conflicts with ordinary fcntl locks held by other programs.
  if (::fcntl(vstup.get(), F_OFD_SETLK, &zamek) != 0) {
    int e = errno;
    if (e == EAGAIN || e == EACCES)
      return Chyba{e, std::string(kSouborDrziJinyProgram) + " (os error " + std::to_string(e) + ")"};
    return chyba_os(e);
  }
  int priznaky = ::fcntl(vstup.get(), F_GETFL);
  if (priznaky >= 0) ::fcntl(vstup.get(), F_SETFL, priznaky & ~O_NONBLOCK);
  // The size is read again under the lock, because the file could have changed between the first
  // fstat and the lock.
  if (::fstat(vstup.get(), &st) != 0) return chyba_os(errno);
  KopieObsahu kopie{0, static_cast<std::uintmax_t>(st.st_size)};

  // The copy takes the source's permission bits, less the umask, plus read and write for the
  // owner: 0444 is requested as 0644. Without them, a leftover read-only staging file could not be
  // opened for writing on the next try.
  Deskriptor vystup(
      ::open(pripravny.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, (st.st_mode & 07777) | 0600));
  if (vystup.get() < 0) return chyba_os(errno);
  std::unique_ptr<char[]> blok(new char[kBlok]);
  for (;;) {
    ssize_t n = ::read(vstup.get(), blok.get(), kBlok);
    if (n < 0) {
      if (errno == EINTR) continue;
      return chyba_os(errno);
    }
    if (n == 0) break;
    if (auto e = zapis_vse(vystup.get(), blok.get(), static_cast<std::size_t>(n))) return *e;
    kopie.zkopirovano += static_cast<std::uintmax_t>(n);
    // Gets the running total, not the block's size: with full reads, a file of 2.5 MiB reports
    // 1048576, 2097152 and 2621440.
    po_bloku(pripravny, kopie.zkopirovano);
  }
  if (::fsync(vystup.get()) != 0) return chyba_os(errno);
  // Closed by hand because the destructor would swallow an error, and the caller goes on to rename
  // this file into place.
  if (auto e = vystup.zavri()) return *e;
  return kopie;
}

// Syncing a file does not store its name. After files are created or renamed, their folder has to
// be synced as well for the entries to survive a power loss.
Krok SystemoveSoubory::uloz_slozku(const fs::path& slozka) {
  Deskriptor fd(::open(slozka.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) return chyba_os(errno);
  if (::fsync(fd.get()) != 0) return chyba_os(errno);
  return std::nullopt;
}

}  // namespace installation
