'use strict';
// The pages' one way to the server: JSON in and out, the CSRF token on every
// change, and the server's own Russian sentence when it refuses.

class ApiError extends Error {
  constructor(status, message, body) {
    super(message);
    this.status = status;
    this.body = body;
  }
}

const api = {
  csrf: '',
  // Milliseconds to add to this machine's clock to get the server's.
  clockOffset: 0,

  async call(method, path, body) {
    const init = { method, headers: {}, credentials: 'same-origin', cache: 'no-store' };
    if (method === 'POST') {
      init.headers['Content-Type'] = 'application/json';
      if (api.csrf) init.headers['X-CSRF-Token'] = api.csrf;
      init.body = JSON.stringify(body ?? {});
    }
    let response;
    try {
      response = await fetch(path, init);
    } catch {
      throw new ApiError(0, 'Нет связи с сервером. Проверьте сеть и попробуйте ещё раз.', {});
    }
    const serverDate = Date.parse(response.headers.get('Date') ?? '');
    if (!Number.isNaN(serverDate)) api.clockOffset = serverDate - Date.now();
    let data = {};
    try {
      data = await response.json();
    } catch {
      // Not JSON (a proxy's error page, say): the status alone speaks.
    }
    if (!response.ok)
      throw new ApiError(response.status, data.error ?? `Сервер ответил ошибкой ${response.status}.`, data);
    if (typeof data.csrf === 'string') api.csrf = data.csrf;
    return { status: response.status, data };
  },
  get: (path) => api.call('GET', path),
  post: (path, body) => api.call('POST', path, body),
};
