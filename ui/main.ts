import { mount } from 'svelte';
import ProveraMostu from './main_window/ProveraMostu.svelte';
import './look/zaklad.css';

document.title = 'korvelino';
const cil = document.getElementById('app');
if (cil) mount(ProveraMostu, { target: cil });
