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

  // headers: more request headers (If-None-Match for the teacher's table).
  async call(method, path, body, headers = {}) {
    const init = { method, headers: { ...headers }, credentials: 'same-origin', cache: 'no-store' };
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
    // The Date header names the whole second the server's clock was in when it
    // answered, and the answer has travelled since: the page takes the end of
    // that second, so that a countdown never shows more time than is left.
    const serverDate = Date.parse(response.headers.get('Date') ?? '');
    if (!Number.isNaN(serverDate)) api.clockOffset = serverDate + 1000 - Date.now();
    // Nothing changed since the version the page holds.
    if (response.status === 304) return { status: 304, data: null, headers: response.headers };
    let data = {};
    try {
      data = await response.json();
    } catch {
      // Not JSON (a proxy's error page, say): the status alone speaks.
    }
    if (!response.ok)
      throw new ApiError(response.status, data.error ?? `Сервер ответил ошибкой ${response.status}.`, data);
    if (typeof data.csrf === 'string') api.csrf = data.csrf;
    return { status: response.status, data, headers: response.headers };
  },
  get: (path, headers) => api.call('GET', path, undefined, headers),
  post: (path, body) => api.call('POST', path, body),
};
