// Hands the shell the command bodies and start-up steps that live in other subsystems.
#include "shell/zapojeni.h"

#include "engine_supervision/hlidani.h"
#include "engine_supervision/motor.h"
#include "engine_supervision/start_motoru.h"
#include "installation/prikazy_instalace.h"
#include "services/kapatko.h"
#include "services/nabidka_textu.h"
#include "services/ocr.h"
#include "services/pdf.h"
#include "services/soubory.h"
#include "shell/sluzby.h"
#include "shell/start.h"

namespace app_lib {
namespace {

// Turns a typed result into a Json one: an error keeps its text, a value goes through Json's
// constructor.
template <class T>
framework::Result<framework::Json> jako_json(const framework::Result<T>& r) {
  if (!r) return framework::error(r.error());
  return framework::Json(r.value());
}

}  // namespace

// Plain assignments without a lock, so this has to finish before start-up or a command reads a
// hook; main calls it ahead of vstup_programu.
void zapoj_sluzby() {
  auto& v = vstupy();
  v.uklid_instalace_z_webu = [] { return installation::uklid_instalace_z_webu(); };
  v.oprav_kurzory_po_padu = services::kapatko::oprav_kurzory_po_padu;
  v.uklid_kapatko_pri_konci = services::kapatko::uklid_kapatko_pri_konci;
  v.zapoj_nabidku_textu = services::nabidka::zapoj_nabidku_textu;

  // Only stores the move for later; priprav_node is handed in here as an argument of
  // prestehuj_data.
  presun_dat() = [](const framework::App& app) { return installation::prestehuj_data(app, priprav_node); };

  auto& s = sluzby();
  s.kapatko = services::kapatko::kapatko;
  s.vyber_z_nabidky_textu = services::nabidka::vyber_z_nabidky_textu;
  s.druh_instalace = [] { return framework::Json(installation::druh_instalace()); };
  s.tvar_instalace = [] { return framework::Json(installation::tvar_instalace()); };
  s.muze_spravovat = [] { return framework::Json(installation::muze_spravovat()); };
  // Returns nothing itself: the result arrives through hotovo, which is moved along to the
  // service.
  s.ulozit_pdf = [](const framework::App& app, const std::string& url, const std::string& cesta,
                   std::function<void(framework::Result<std::string>)> hotovo) {
    services::spust_ulozeni_pdf(app, url, cesta, std::move(hotovo));
  };
  s.tiskni_pdf = [](const framework::App& app, const framework::Invoke& call,
                    std::function<void(framework::Result<framework::Json>)> hotovo) {
    // The call is turned into a print job first, so a name header "t%C5%99i%20strany.pdf" becomes
    // "tři strany.pdf"; an empty or unreadable PDF is then answered through hotovo with an error
    // and no dialog.
    services::spust_tisk_pdf(app, services::tisk_z_volani(call), std::move(hotovo));
  };
  s.tiskni_list = [](const framework::App& app, const std::string& url, const std::string& nazev,
                     const std::string& okno, std::function<void(framework::Result<framework::Json>)> hotovo) {
    services::spust_tisk_listu(app, url, nazev, okno, std::move(hotovo));
  };
  s.obrazek_ze_schranky = services::spust_obrazek_ze_schranky;
  s.zastav_motor = zastav_motor;
  s.spust_motor_znovu = spust_motor_znovu;
  s.ocr_jazyky = [] { return jako_json(services::ocr_jazyky()); };
  s.ocr_pocet_stran = [](const std::string& cesta) { return services::ocr_pocet_stran(cesta); };
  s.ocr_precti = [](const framework::App& app, const std::string& okno, const std::string& cesta, uint32_t od,
                    uint32_t pocet) {
    // Pages are emitted to the window labelled okno as they are recognised, and the return value
    // carries the final result or error. The callback holds its own copies of app and okno.
    return jako_json(services::ocr_precti(cesta, od, pocet, [app, okno](const nlohmann::json& strana) {
      app.emit_to(okno, "ocr-strana", strana);
    }));
  };
}

}  // namespace app_lib
