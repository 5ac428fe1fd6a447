// The effect as GET /api/effect describes it, cut to the parameters the
// page's modules treat specially (studio/API.md).
export const effect = {
  effect: 'Vortelle',
  frame: { width: 1920, height: 1080, fit: 'stretch' },
  params: [
    { option: 'offset', name: 'Offset', kind: 'point', default: '960,540', defaultPercent: [50, 50], role: 'offset' },
    { option: 'scale', name: 'Scale', kind: 'float', validMin: 0.1, validMax: 100, sliderMin: 0.1, sliderMax: 10,
      precision: 2, default: '5' },
    { option: 'flow-type', name: 'Flow Type', kind: 'popup', items: ['Directional', 'Swirl', 'Turbulence'],
      default: 'Directional' },
    { option: 'flow-angle', name: 'Flow Angle', kind: 'angle', default: '0',
      hostRange: { min: -32768, max: 32767.99998474121, step: 0.0000152587890625 } },
    { option: 'random-seed', name: 'Random Seed', kind: 'int', validMin: 0, validMax: 9999, sliderMin: 0,
      sliderMax: 9999, default: '0', role: 'seed' },
    { option: 'animation-phase', name: 'Animation Phase', kind: 'angle', default: '0', role: 'phase' },
  ],
  limits: { previewSide: 4096, previewPixels: 8388608, frameSide: 30000, body: 65536, loopFrames: 3600 },
};
