// The controls (studio/web/controls.js): an angle's slider is a dial of 0 to
// 360 degrees, so any angle the look holds shows wrapped onto it, while its
// number box shows the angle as given.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { element } from './fake_dom.mjs';
import { buildControls } from '../../../studio/web/controls.js';
import { defaultLook, withValue } from '../../../studio/web/look.js';
import { effect } from './effect.mjs';

const cases = [
  { angle: '0', dial: '0' },
  { angle: '90', dial: '90' },
  { angle: '360', dial: '0' },
  { angle: '450', dial: '90' },
  { angle: '-90', dial: '270' },
  { angle: '-360', dial: '0' },
  { angle: '-450', dial: '270' },
  { angle: '-0.5', dial: '359.5' },
];

for (const c of cases) {
  test(`controls: flow angle ${c.angle} on the dial`, () => {
    const container = element('div');
    const look = withValue(effect, defaultLook(effect), 'flow-angle', c.angle);
    const controls = buildControls(container, effect, { look: () => look, show() {}, commit() {}, report() {} });
    controls.update(look);
    assert.equal(container.find('param-flow-angle-slider').value, c.dial);
    assert.equal(container.find('param-flow-angle').value, c.angle);
  });
}
