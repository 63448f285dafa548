import { defineConfig } from 'vite';
import { VitePWA } from 'vite-plugin-pwa';

// The page is served cross-origin isolated, so a run's Stop can reach the
// worker through shared memory while the worker computes.
const isolation = {
  'Cross-Origin-Opener-Policy': 'same-origin',
  'Cross-Origin-Embedder-Policy': 'require-corp',
};

export default defineConfig({
  base: './',
  build: { outDir: 'dist', target: 'es2022', assetsInlineLimit: 0 },
  worker: { format: 'es' },
  server: { host: '127.0.0.1', headers: isolation },
  preview: { host: '127.0.0.1', headers: isolation },
  plugins: [
    // Offline after the first visit: a service worker (Workbox) keeps the
    // page, its module, worker and assets (named by their content), and an
    // installable app manifest. A new version waits until the page takes it
    // (src/page/offline_updates.ts).
    VitePWA({
      registerType: 'prompt',
      injectRegister: false,
      manifest: {
        name: 'Corvane — distillation column',
        short_name: 'Corvane',
        description: 'A small bubble-cap tray distillation column, simulated in the browser.',
        start_url: './',
        scope: './',
        display: 'standalone',
        background_color: '#ffffff',
        theme_color: '#0072b2',
        icons: [{ src: 'corvane_icon.svg', sizes: 'any', type: 'image/svg+xml', purpose: 'any' }],
      },
      workbox: {
        globPatterns: ['**/*.{html,js,css,wasm,svg,webmanifest}'],
        cleanupOutdatedCaches: true,
      },
    }),
  ],
});
