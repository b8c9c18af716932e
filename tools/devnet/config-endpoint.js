// GET "api/config": the network configuration, or what the config knob makes of it.
import { applyEndpointKnob, sendJson } from './http-util.js';

export async function serveConfig(req, res, devnet, headers) {
  const knob = devnet.knobs.config;
  if (await applyEndpointKnob(req, res, knob, headers)) return;
  const config = { ...devnet.networkConfig(), ...knob.override };
  for (const name of knob.omit ?? []) delete config[name];
  sendJson(res, knob.status ?? 200, config, headers);
}
