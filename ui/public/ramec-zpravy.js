// The empty page of the message content frame. It waits for the one document the page that holds
// the frame sends it and writes that in its own place, under this page's policy; writing ends
// this script's listener, so nothing can be written a second time.
(function () {
  'use strict';
  var rodic = window.parent;
  var D = document;
  var otevri = D.open.bind(D);
  var zapis = D.write.bind(D);
  var zavri = D.close.bind(D);
  window.addEventListener('message', function (e) {
    if (e.source !== rodic || !e.data || typeof e.data.korvelinDokument !== 'string') return;
    otevri();
    zapis(e.data.korvelinDokument);
    zavri();
  });
  try {
    rodic.postMessage({ korvelinRamecPripraven: 1 }, '*');
  } catch (e) {
    // the page went away
  }
})();
