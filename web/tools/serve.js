// A static file server for the page: the site's files with their types (the .wasm one lets the
// browser compile while it downloads), on localhost only. An address with a content hash
// (?v=...) is kept by the browser for good; anything else is asked for again each time and
// answered "not modified" while it is.
//   node serve.js DIR PORT
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const types = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
    '.wasm': 'application/wasm', '.json': 'application/json', '.data': 'application/octet-stream',
    '.png': 'image/png',
};

function serve(root, port, onListening) {
    const server = http.createServer((request, response) => {
        const address = new URL(request.url, 'http://localhost');
        let name = decodeURIComponent(address.pathname);
        if (name.endsWith('/')) {
            name += 'index.html';
        }
        const file = path.join(root, path.normalize(name));
        if (!file.startsWith(path.resolve(root) + path.sep)) {
            response.writeHead(403).end();
            return;
        }
        fs.stat(file, (error, stat) => {
            if (error || !stat.isFile()) {
                response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
                return;
            }
            const tag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`;
            const headers = {
                'Cache-Control': address.searchParams.has('v') ? 'public, max-age=31536000, immutable' : 'no-cache',
                'ETag': tag,
            };
            if (request.headers['if-none-match'] === tag) {
                response.writeHead(304, headers).end();
                return;
            }
            response.writeHead(200, {
                ...headers,
                'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                'Content-Length': stat.size,
            });
            fs.createReadStream(file).pipe(response);
        });
    });
    server.listen(port, '127.0.0.1', onListening);
    return server;
}

module.exports = { serve };

if (require.main === module) {
    const [root, port] = process.argv.slice(2);
    if (!root || !port) {
        console.error('usage: node serve.js DIR PORT');
        process.exit(2);
    }
    serve(path.resolve(root), Number(port), () => console.log(`serving ${root} at http://localhost:${port}/`));
}
